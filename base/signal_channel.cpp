/*
 * Counts signals in one atomic, raised by senders and lowered by takers through compare and
 * exchange, so it stays between 0 and the capacity without a lock.
 */
#include "base/signal_channel.h"

namespace pommeray::base {

SignalChannel::SignalChannel(std::size_t capacity, WakeSignal& wake) : capacity_(capacity), wake_(wake) {}

bool SignalChannel::try_send() {
  std::size_t now = pending_.load();
  do {
    // A failed exchange reloads now, so the limit is tested afresh on each try.
    if (now >= capacity_) return false;
  } while (!pending_.compare_exchange_weak(now, now + 1));
  // Only after the count has risen: an earlier recheck could find nothing and leave the loop
  // waiting.
  wake_.recheck();
  return true;
}

bool SignalChannel::try_take() {
  std::size_t now = pending_.load();
  do {
    if (now == 0) return false;
  } while (!pending_.compare_exchange_weak(now, now - 1));
  return true;
}

Wake SignalChannel::wait_until(SteadyTime deadline, std::stop_token stop) {
  for (;;) {
    const Wake woke = wake_.wait_until(deadline, stop, [this] { return pending_.load() > 0; });
    if (woke != Wake::ready) return woke;
    // Another taker may have been first: then wait on.
    if (try_take()) return Wake::ready;
  }
}

}  // namespace pommeray::base
