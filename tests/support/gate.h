#pragma once
// Held shut until the test opens it; then every wait ends at once. Loopback stand-ins hold an
// answer on one, so a test can act while a request is in flight.
#include <condition_variable>
#include <mutex>

namespace pommeray::testing {

class Gate {
 public:
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

}  // namespace pommeray::testing
