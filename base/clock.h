#pragma once
// Time for the desktop side: wall milliseconds for stored times, a steady clock for waits.
// Injected so that rules of 30 s, 240 s or 24 h can be tested without sleeping
// (base/fakes/fake_clock.h).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>

namespace pommeray::base {

using SteadyTime = std::chrono::steady_clock::time_point;

// Something that waits on a clock and must look at it again when the clock jumps.
class ClockWaiter {
 public:
  virtual void poke() = 0;

 protected:
  ~ClockWaiter() = default;
};

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds since the Unix epoch; 0 when the clock stands before it.
  virtual std::uint64_t wall_ms() const = 0;
  virtual SteadyTime steady_now() const = 0;
  // Time since boot including time asleep (CLOCK_BOOTTIME), which the steady clock leaves
  // out: a gap in it shows that the computer slept or the program stood still.
  virtual std::chrono::nanoseconds boot_time() const = 0;

  // Waits on cv, whose mutex `lock` holds, until done() holds, the deadline on this clock has
  // passed, or stop is requested. done() is evaluated with the lock held.
  virtual void wait_until(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                          SteadyTime deadline, std::stop_token stop,
                          const std::function<bool()>& done) const = 0;

  // A waiter that the clock pokes whenever its time jumps. The real clock never jumps.
  virtual void attach(ClockWaiter&) {}
  virtual void detach(ClockWaiter&) {}
};

// The system's clocks; lives for the whole process.
Clock& real_clock();

}  // namespace pommeray::base
