#pragma once
// The wake-up signal of a long-lived loop: one pending permit. Several signals before the
// next wait count as one; a signal given while the loop is busy ends its next wait at once.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>

#include "base/clock.h"

namespace pommeray::base {

enum class Wake { signalled, deadline, stopped, ready };

class WakeSignal final : private ClockWaiter {
 public:
  explicit WakeSignal(Clock& clock = real_clock());
  ~WakeSignal();

  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  // Any thread; never blocks beyond the short lock.
  void signal();

  // Ends on a signal (taking the permit), at the deadline on the signal's clock, or when
  // stop is requested (the permit then stays). A pending permit ends the wait at once.
  Wake wait_until(SteadyTime deadline, std::stop_token stop = {});
  Wake wait_for(std::chrono::milliseconds timeout, std::stop_token stop = {});
  Wake wait(std::stop_token stop = {});

  // For a loop that waits on a second source too: also ends once ready() holds (Wake::ready).
  // ready() is looked at under this signal's lock, so whoever makes it hold calls recheck()
  // afterwards. A pending permit still comes first.
  Wake wait_until(SteadyTime deadline, std::stop_token stop, const std::function<bool()>& ready);
  void recheck();

  Clock& clock() const { return clock_; }

 private:
  void poke() override;

  Clock& clock_;
  std::mutex mutex_;
  std::condition_variable_any cv_;
  bool permit_ = false;
};

}  // namespace pommeray::base
