#pragma once
// The idle-lock timer: a thread of its own that ticks every 15 s and locks (with a PIN set)
// when a tick comes more than 25 s late, as after the computer slept, or once the settings'
// lockAfterMinutes have passed without activity.
#include <chrono>
#include <cstdint>

#include "app/state.h"
#include "base/clock.h"
#include "platform/app_handle.h"

namespace pommeray::app {

inline constexpr std::chrono::seconds kLockTick{15};
// A gap longer than this between two ticks locks.
inline constexpr std::chrono::milliseconds kLockGap{40'000};

// The clocks at one tick: the boot time runs on while the computer sleeps; the wall clock can
// also be set by hand.
struct TickReading {
  std::chrono::nanoseconds boot{0};
  std::uint64_t wall_ms = 0;
};
TickReading read_tick(const base::Clock& clock);

// One tick: measures both gaps since last, remembers now in last (so a gap counts once), and
// with a PIN set and the program unlocked calls lock_now on a gap or when the idle limit is
// reached. Gives whether it locked.
bool lock_timer_tick(platform::AppHandle& app, AppState& state, TickReading& last, TickReading now);

// Starts the timer once (on its own thread, ended with AppState); a second call only logs
// "[lock] the lock timer is already running". app must outlive state.
void start_lock_timer(platform::AppHandle& app, AppState& state);

}  // namespace pommeray::app
