#pragma once
// A stand-in for the running application in tests: records events and exit requests and
// keeps work posted to the main thread until the test runs it.
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/app_handle.h"

namespace pommeray::platform::fakes {

class FakeApp final : public platform::AppHandle {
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

  std::vector<std::pair<std::string, Json>> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

  std::vector<int> exit_requests() const {
    std::lock_guard lock(mutex_);
    return exit_requests_;
  }

 private:
  std::string identifier_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, Json>> events_;
  std::vector<std::function<void()>> posted_;
  std::vector<int> exit_requests_;
};

}  // namespace pommeray::platform::fakes
