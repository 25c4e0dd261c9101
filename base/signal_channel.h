#pragma once
// A bounded channel of unit signals from another thread to a loop that also waits on its
// WakeSignal. A send never waits: with the channel full it is dropped, so a burst of changes
// costs a few turns of the loop, not one each.
#include <atomic>
#include <cstddef>

#include "base/wake_signal.h"

namespace pommeray::base {

class SignalChannel {
 public:
  // wake is the receiving loop's signal; the channel only makes its waits look again.
  SignalChannel(std::size_t capacity, WakeSignal& wake);

  SignalChannel(const SignalChannel&) = delete;
  SignalChannel& operator=(const SignalChannel&) = delete;

  // Any thread; never blocks. False when the channel already holds capacity signals.
  bool try_send();
  // Takes one signal; false when none waits.
  bool try_take();
  std::size_t pending() const { return pending_.load(); }

  // Waits on wake and on this channel, whichever first: Wake::ready when a signal was
  // taken from the channel (a pending wake permit goes first).
  Wake wait_until(SteadyTime deadline, std::stop_token stop = {});

 private:
  const std::size_t capacity_;
  WakeSignal& wake_;
  std::atomic<std::size_t> pending_{0};
};

}  // namespace pommeray::base
