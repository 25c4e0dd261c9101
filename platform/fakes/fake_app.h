#pragma once
// A stand-in for the running application in tests: records events, exit requests and what was
// asked of its windows, and keeps work posted to the main thread until the test runs it.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop_host.h"

namespace pommeray::platform::fakes {

class FakeApp final : public platform::DesktopHost {
 public:
  explicit FakeApp(std::string identifier = "com.pommeray.desktop") : identifier_(std::move(identifier)) {}

  const std::string& identifier() const override { return identifier_; }

  void emit(std::string_view event, Json payload) override {
    std::lock_guard lock(mutex_);
    events_.emplace_back(std::string(event), std::move(payload));
  }

  void post_to_main(std::function<void()> fn) override {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(fn));
  }

  void request_exit(int status) override {
    std::lock_guard lock(mutex_);
    exit_requests_.push_back(status);
  }

  int exit_status() const override {
    std::lock_guard lock(mutex_);
    return exit_requests_.empty() ? 0 : exit_requests_.back();
  }

  void before_exit(ExitWork work, std::chrono::milliseconds limit) override {
    std::lock_guard lock(mutex_);
    exit_work_ = std::move(work);
    exit_limit_ = limit;
  }
  ExitWork exit_work() const {
    std::lock_guard lock(mutex_);
    return exit_work_;
  }

  void set_command_sink(CommandSink sink) override {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
  }

  void create_configured_windows() override {
    std::lock_guard lock(mutex_);
    ++windows_created_;
  }

  void save_page_downloads(PageDownloadSaving saving) override {
    std::lock_guard lock(mutex_);
    page_downloads_ = std::move(saving);
  }
  std::optional<PageDownloadSaving> page_downloads() const {
    std::lock_guard lock(mutex_);
    return page_downloads_;
  }

  // Tests have no GTK windows.
  GtkWindow* window(std::string_view) const override { return nullptr; }
  std::optional<std::string> create_page_window(const PageWindowSpec&) override { return "no windows in tests"; }
  void on_window_built(std::function<void(std::string_view, GtkWindow*)>) override {}

  // How much waits to be run.
  std::size_t posted() const {
    std::lock_guard lock(mutex_);
    return posted_.size();
  }

  // Runs what was posted so far, on the calling thread; returns how many ran.
  std::size_t run_posted() {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard lock(mutex_);
      work.swap(posted_);
    }
    for (auto& fn : work) fn();
    return work.size();
  }

  // Hands a call to the command sink as the channel would; false when none is set or it
  // does not know the command.
  bool call(Invocation invocation) {
    CommandSink sink;
    {
      std::lock_guard lock(mutex_);
      sink = sink_;
    }
    return sink && sink(std::move(invocation));
  }

  std::vector<std::pair<std::string, Json>> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

  std::vector<int> exit_requests() const {
    std::lock_guard lock(mutex_);
    return exit_requests_;
  }

  int windows_created() const {
    std::lock_guard lock(mutex_);
    return windows_created_;
  }


 private:
  std::string identifier_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, Json>> events_;
  std::vector<std::function<void()>> posted_;
  std::vector<int> exit_requests_;
  CommandSink sink_;
  int windows_created_ = 0;
  ExitWork exit_work_;
  std::chrono::milliseconds exit_limit_{0};
  std::optional<PageDownloadSaving> page_downloads_;
};

}  // namespace pommeray::platform::fakes
