#pragma once
// A notifier for tests: records every notification and answers what the test told it to.
// While it lives, show_notification goes to it.
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/notifications.h"

namespace pommeray::platform::fakes {

class FakeNotifier final : public Notifier {
 public:
  struct Shown {
    std::string identifier;
    std::string title;
    std::string body;
  };

  FakeNotifier() { use_notifier(this); }
  ~FakeNotifier() override { use_notifier(nullptr); }
  FakeNotifier(const FakeNotifier&) = delete;
  FakeNotifier& operator=(const FakeNotifier&) = delete;

  std::optional<std::string> show(const std::string& identifier, std::string_view title,
                                  std::string_view body) override {
    std::lock_guard lock(mutex_);
    shown_.push_back({identifier, std::string(title), std::string(body)});
    return failure_;
  }

  // Every later notification fails with this sentence (none: succeeds again). It is still recorded.
  void fail_with(std::optional<std::string> sentence) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(sentence);
  }

  std::vector<Shown> shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Shown> shown_;
  std::optional<std::string> failure_;
};

}  // namespace pommeray::platform::fakes
