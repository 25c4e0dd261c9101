/*
 * Implements Clock on the system's clocks as one shared object without state of its own, so
 * threads can use it together without a lock. A deadline for wait_until must be reckoned from
 * steady_now(), the clock its waits run on.
 */
#include "base/clock.h"

#include <time.h>

namespace pommeray::base {
namespace {

class RealClock final : public Clock {
 public:
  std::uint64_t wall_ms() const override {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    // Cast to unsigned, a time of -1 ms would become a huge one far in the future.
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
  }

  SteadyTime steady_now() const override { return std::chrono::steady_clock::now(); }

  std::chrono::nanoseconds boot_time() const override {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  }

  void wait_until(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                  SteadyTime deadline, std::stop_token stop,
                  const std::function<bool()>& done) const override {
    // max() stands for no deadline; a timed wait may overflow when the library converts such a
    // time.
    if (deadline == SteadyTime::max()) {
      cv.wait(lock, stop, done);
    } else {
      cv.wait_until(lock, stop, deadline, done);
    }
  }
};

}  // namespace

Clock& real_clock() {
  // Never destroyed: loops may still wait on it while the process exits.
  static auto* clock = new RealClock();
  return *clock;
}

}  // namespace pommeray::base
