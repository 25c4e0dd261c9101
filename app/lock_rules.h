#pragma once
// The PIN lock's rules that need no credential store: activity, the waits after wrong tries,
// locking, and the LockStatus the lock commands answer. Other parts read the `locked` and
// `hasPin` flags of LockState directly. A broken lock-state value reads 0 (no wait, no idle
// time) and a write to it is dropped.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/state.h"
#include "base/json.h"
#include "platform/app_handle.h"

namespace pommeray::app {

inline constexpr std::string_view kLockedEvent = "lock://locked";

struct LockStatus {
  bool locked = false;
  bool hasPin = false;
  bool storeWorks = false;
  bool signedIn = false;
  std::uint64_t lockAfterMinutes = 0;
  std::uint64_t waitSeconds = 0;
  bool operator==(const LockStatus&) const = default;
};
// The keys in the order above.
Json to_json(const LockStatus& status);

// From the flags, the access-token copy, the settings and the wait left now.
LockStatus lock_status(const AppState& state);

// The last activity becomes now.
void note_activity(LockState& lock, std::uint64_t now);
// Unlocked, no wrong tries, no wait; then an activity note.
void reset_lock(LockState& lock, std::uint64_t now);
// Since the last activity; 0 when the clock is behind it.
std::uint64_t idle_ms(const LockState& lock, std::uint64_t now);
// Seconds of the wait still ahead, rounded up.
std::uint64_t wait_seconds_left(const LockState& lock, std::uint64_t now);

// The wait after the given number of wrong tries in a row: none for 1 or 2, then 5, 15, 30
// and from the sixth on 60 seconds.
std::chrono::seconds wait_after_wrong_tries(std::uint32_t tries);
// Counts a wrong PIN tried at now, starts its wait and gives the sentence for the user.
std::string count_wrong_try(LockState& lock, std::uint64_t now);
// "Too many wrong tries. Wait {n} second{s} and try again."
std::string still_waiting(std::uint64_t seconds);

// Locks when a PIN is set and the program is not locked yet: tells the pages with
// "lock://locked" once per locking. Any thread. Gives whether it locked.
bool lock_now(platform::AppHandle& app, AppState& state);

}  // namespace pommeray::app
