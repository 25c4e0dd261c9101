/*
 * Holds the transitions of the PIN lock and the arithmetic of its waits, on wall-clock
 * milliseconds that callers pass in as now. A wrong try raises a counter and stores the time its
 * wait ends, wait_seconds_left measures against that time, and reset_lock clears both.
 */
#include "app/lock_rules.h"
#include "app/shell.h"
#include "app/tray.h"

namespace pommeray::app {

Json to_json(const LockStatus& status) {
  Json out = Json::object();
  out["locked"] = status.locked;
  out["hasPin"] = status.hasPin;
  out["storeWorks"] = status.storeWorks;
  out["signedIn"] = status.signedIn;
  out["lockAfterMinutes"] = status.lockAfterMinutes;
  out["waitSeconds"] = status.waitSeconds;
  return out;
}

LockStatus lock_status(const AppState& state) {
  const auto token = get_access_token(state);
  LockStatus status;
  status.locked = state.lock.locked;
  status.hasPin = state.lock.hasPin;
  status.storeWorks = state.lock.storeWorks;
  // An empty token counts as signed out, like a missing one.
  status.signedIn = token && !token->empty();
  status.lockAfterMinutes = get_settings(state).lockAfterMinutes;
  status.waitSeconds = wait_seconds_left(state.lock, state.clock.wall_ms());
  return status;
}

void note_activity(LockState& lock, std::uint64_t now) { lock.last_activity.write(now); }

void reset_lock(LockState& lock, std::uint64_t now) {
  lock.locked = false;
  lock.wrong_tries.write(0);
  lock.wait_until.write(0);
  // Without this note the idle time from before the unlock would still count, and the next timer
  // tick could lock again.
  note_activity(lock, now);
}

std::uint64_t idle_ms(const LockState& lock, std::uint64_t now) {
  const std::uint64_t last = lock.last_activity.read_or(now);
  // The subtraction is unsigned: with the clock set back it would wrap to a huge idle time and
  // lock at once.
  return now > last ? now - last : 0;
}

std::uint64_t wait_seconds_left(const LockState& lock, std::uint64_t now) {
  const std::uint64_t until = lock.wait_until.read_or(0);
  const std::uint64_t left = until > now ? until - now : 0;
  // With 1 ms left this gives 1 and with 1001 ms 2, so 0 means the wait is over.
  return (left + 999) / 1000;
}

std::chrono::seconds wait_after_wrong_tries(std::uint32_t tries) {
  using std::chrono::seconds;
  if (tries <= 2) return seconds(0);
  if (tries == 3) return seconds(5);
  if (tries == 4) return seconds(15);
  if (tries == 5) return seconds(30);
  return seconds(60);
}

std::string count_wrong_try(LockState& lock, std::uint64_t now) {
  // When the counter cannot be used, the try counts as the first.
  const std::uint32_t tries = lock.wrong_tries.with([](std::uint32_t& n) { return ++n; }).value_or(1);
  const auto wait = wait_after_wrong_tries(tries);
  // The first two tries store now itself, which is no wait; a third at 100000 stores 105000.
  lock.wait_until.write(now + static_cast<std::uint64_t>(std::chrono::milliseconds(wait).count()));
  if (wait.count() == 0) return "That is not the PIN.";
  return "That is not the PIN. Wait " + std::to_string(wait.count()) + " seconds and try again.";
}

std::string still_waiting(std::uint64_t seconds) {
  return "Too many wrong tries. Wait " + std::to_string(seconds) + " second" + (seconds == 1 ? "" : "s") +
         " and try again.";
}

bool lock_now(platform::AppHandle& app, AppState& state) {
  if (!state.lock.hasPin) return false;
  // The exchange lets one of several concurrent callers through, so the steps below run once per
  // locking. The flag is set before the event, so a page that reacts by asking for the status
  // finds it locked.
  if (state.lock.locked.exchange(true)) return false;
  try {
    app.emit(kLockedEvent, nullptr);
  } catch (...) {
    // The pages ask lock_status when they load; a lost event leaves the lock engaged.
  }
  if (const auto& hide = shell().actions.hide_quarro_window) hide(app, state);
  refresh_tray(app, state);
  return true;
}

}  // namespace pommeray::app
