/*
 * Blocks a loop until a permit, a stop, a deadline or a caller's condition ends the wait. The
 * timed forms all lead to the wait_until that takes ready, which sleeps through the clock the
 * signal is attached to for its whole life. The permit is set and taken under mutex_.
 */
#include "base/wake_signal.h"

namespace pommeray::base {

WakeSignal::WakeSignal(Clock& clock) : clock_(clock) { clock_.attach(*this); }

WakeSignal::~WakeSignal() { clock_.detach(*this); }

void WakeSignal::signal() {
  {
    std::lock_guard lock(mutex_);
    permit_ = true;
  }
  cv_.notify_all();
}

void WakeSignal::poke() {
  // Taking the lock orders the clock's new time before the waiter's next look at it.
  { std::lock_guard lock(mutex_); }
  cv_.notify_all();
}

void WakeSignal::recheck() { poke(); }

Wake WakeSignal::wait_until(SteadyTime deadline, std::stop_token stop) {
  static const std::function<bool()> never = [] { return false; };
  return wait_until(deadline, std::move(stop), never);
}

Wake WakeSignal::wait_until(SteadyTime deadline, std::stop_token stop, const std::function<bool()>& ready) {
  std::unique_lock lock(mutex_);
  bool was_ready = false;
  clock_.wait_until(cv_, lock, deadline, stop, [&] {
    // Remembers the last look, so ready() need not be called again after the wait; a pending
    // permit skips it.
    was_ready = !permit_ && ready();
    return permit_ || was_ready || stop.stop_requested();
  });
  if (stop.stop_requested()) return Wake::stopped;
  if (permit_) {
    permit_ = false;
    return Wake::signalled;
  }
  return was_ready ? Wake::ready : Wake::deadline;
}

Wake WakeSignal::wait_for(std::chrono::milliseconds timeout, std::stop_token stop) {
  const SteadyTime now = clock_.steady_now();
  // Adding a huge timeout to now would overflow, so one reaching past the last time point becomes
  // that point.
  const SteadyTime deadline =
      timeout >= std::chrono::duration_cast<std::chrono::milliseconds>(SteadyTime::max() - now)
          ? SteadyTime::max()
          : now + timeout;
  return wait_until(deadline, std::move(stop));
}

Wake WakeSignal::wait(std::stop_token stop) { return wait_until(SteadyTime::max(), std::move(stop)); }

}  // namespace pommeray::base
