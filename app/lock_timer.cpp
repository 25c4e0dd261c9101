/*
 * Runs a thread that compares two clock readings per tick and hands the decision to
 * lock_timer_tick, which locks through lock_now. The last reading lives on that thread and is
 * carried from tick to tick.
 */
#include "app/lock_timer.h"

#include "app/lock_rules.h"
#include "base/log.h"
#include "base/tasks.h"
#include "base/wake_signal.h"

namespace pommeray::app {

TickReading read_tick(const base::Clock& clock) { return {clock.boot_time(), clock.wall_ms()}; }

bool lock_timer_tick(platform::AppHandle& app, AppState& state, TickReading& last, TickReading now) {
  const std::uint64_t wall_gap = now.wall_ms > last.wall_ms ? now.wall_ms - last.wall_ms : 0;
  const auto boot_gap = now.boot - last.boot;
  // Stored before the early return, so a sleep that passed while locked is not held against the
  // user after the unlock.
  last = now;
  if (!state.lock.hasPin || state.lock.locked) return false;
  if (wall_gap > static_cast<std::uint64_t>(kLockGap.count()) || boot_gap > kLockGap) return lock_now(app, state);
  const std::uint64_t minutes = get_settings(state).lockAfterMinutes;
  // A setting of 0 turns the idle limit off; 5 locks from 300000 ms without activity.
  if (minutes != 0 && idle_ms(state.lock, now.wall_ms) >= minutes * 60'000) return lock_now(app, state);
  return false;
}

void start_lock_timer(platform::AppHandle& app, AppState& state) {
  if (state.lock.timer_started.exchange(true)) {
    base::log_line("[lock] the lock timer is already running");
    return;
  }
  state.lock.timer = std::jthread([&app, &state](std::stop_token stop) {
    base::name_this_thread("idle-lock");
    // Nobody signals it: it only times the ticks on the state's clock.
    base::WakeSignal tick(state.clock);
    // Read before the first wait, so the first tick measures a normal gap.
    TickReading last = read_tick(state.clock);
    while (tick.wait_for(kLockTick, stop) != base::Wake::stopped) {
      lock_timer_tick(app, state, last, read_tick(state.clock));
    }
  });
}

}  // namespace pommeray::app
