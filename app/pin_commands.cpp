/*
 * Sets, changes, clears and checks the app PIN, keeping the flags in state.lock in step with the
 * verifier in the credential store. The set, clear and unlock bodies sort the stored entry with
 * read_pin and answer a lock status or an error sentence. At start-up setup_pin_state must run
 * first: it locks, then queues load_pin_state, which settles both flags from the store.
 */
#include "app/pin_commands.h"

#include "app/credentials.h"
#include "app/lock_rules.h"
#include "app/pin_verifier.h"

namespace pommeray::app {
namespace {

// What is stored under app_pin.
struct StoredPin {
  // An entry that is there but does not decode is unusable, not absent: absent lets a change or an
  // unlock through, unusable is treated like a wrong PIN.
  enum class Kind { absent, failed, unusable, usable } kind;
  // Set for usable only, so check kind before dereferencing it.
  std::optional<Verifier> verifier;
};

// The failure test comes first, so a store that did not answer is not mistaken for one without a
// PIN.
StoredPin read_pin() {
  auto read = read_stored_credential(kAppPinKey);
  if (read.failed()) return {StoredPin::Kind::failed, std::nullopt};
  if (!read.value) return {StoredPin::Kind::absent, std::nullopt};
  auto verifier = read_verifier(*read.value);
  if (!verifier) return {StoredPin::Kind::unusable, std::nullopt};
  return {StoredPin::Kind::usable, std::move(verifier)};
}

Answer status_of(const AppState& state) { return Answer::value(to_json(lock_status(state))); }

std::uint64_t now_ms(const AppState& state) { return state.clock.wall_ms(); }

// The check of `current` before the PIN is changed or cleared: none when it may go on.
std::optional<Answer> refuse_current(const StoredPin& stored, std::string_view current) {
  switch (stored.kind) {
    case StoredPin::Kind::absent:
      return std::nullopt;
    case StoredPin::Kind::failed:
      return Answer::error(std::string(kNoPlaceForPin));
    // Nothing can match an entry that does not decode, so it is refused here;
    // forget_pin_and_session deletes it without this check.
    case StoredPin::Kind::unusable:
      return Answer::error(std::string(kNotCurrentPin));
    case StoredPin::Kind::usable:
      if (verify_pin(*stored.verifier, current)) return std::nullopt;
      return Answer::error(std::string(kNotCurrentPin));
  }
  return Answer::error(std::string(kNotCurrentPin));
}

}  // namespace

std::optional<std::string_view> broken_pin_rule(std::string_view pin) {
  // Both limits count: "1234" and "12345678" pass, "123" does not. "12a4" passes here and fails
  // the digit test below.
  if (pin.size() < 4 || pin.size() > 8) return kPinLengthRule;
  for (char c : pin) {
    if (c < '0' || c > '9') return kPinDigitsRule;
  }
  return std::nullopt;
}

Answer set_app_pin(AppState& state, const std::string& pin, const std::optional<std::string>& current) {
  if (state.lock.locked) return Answer::error(std::string(kLockedRefusal));
  if (auto broken = broken_pin_rule(pin)) return Answer::error(std::string(*broken));
  if (state.lock.hasPin) {
    const StoredPin stored = read_pin();
    // The entry has gone although the flag says otherwise. The flag is corrected, and
    // refuse_current then lets the new PIN through without the current one.
    if (stored.kind == StoredPin::Kind::absent) state.lock.hasPin = false;
    if (auto refused = refuse_current(stored, current.value_or(""))) return *refused;
  }
  auto made = make_verifier(pin);
  if (!made.verifier) return Answer::error(std::string(kNoRandomSalt) + made.error);
  // The store is written before the flags and the lock are touched, so after a failed write hasPin
  // still has its earlier value.
  if (!write_stored_credential(kAppPinKey, verifier_text(*made.verifier))) {
    state.lock.storeWorks = false;
    return Answer::error(std::string(kNoPlaceForPin));
  }
  state.lock.storeWorks = true;
  state.lock.hasPin = true;
  reset_lock(state.lock, now_ms(state));
  return status_of(state);
}

Answer clear_app_pin(AppState& state, const std::string& current) {
  if (state.lock.locked) return Answer::error(std::string(kLockedRefusal));
  if (auto refused = refuse_current(read_pin(), current)) return *refused;
  delete_stored_credential(kAppPinKey);  // a failure is logged; the entry locks again at the next start
  state.lock.hasPin = false;
  reset_lock(state.lock, now_ms(state));
  return status_of(state);
}

Answer unlock_app(AppState& state, const std::string& pin) {
  // Tested before the store is read, so a try made during the wait costs no derivation and is not
  // counted.
  if (auto left = wait_seconds_left(state.lock, now_ms(state)); left > 0) return Answer::error(still_waiting(left));
  const StoredPin stored = read_pin();
  switch (stored.kind) {
    case StoredPin::Kind::failed:
      return Answer::error(std::string(kNoPlaceForPin));
    case StoredPin::Kind::absent:
      // With no entry there is nothing to compare with, so the lock is reset whatever was typed.
      state.lock.hasPin = false;
      reset_lock(state.lock, now_ms(state));
      return status_of(state);
    case StoredPin::Kind::usable:
      if (verify_pin(*stored.verifier, pin)) {
        reset_lock(state.lock, now_ms(state));
        return status_of(state);
      }
      break;
    // Falls through to the count below, just like a PIN that does not match.
    case StoredPin::Kind::unusable:
      break;
  }
  // The time is read after the derivation, so the wait runs from the answer.
  return Answer::error(count_wrong_try(state.lock, now_ms(state)));
}

// lock_now does nothing without a PIN or when already locked; the status is answered in those
// cases too.
Answer lock_app(platform::AppHandle& app, AppState& state) {
  lock_now(app, state);
  return status_of(state);
}

void forget_pin_and_session(AppState& state) {
  delete_stored_credential(kAppPinKey);
  forget_credential(state, kAccessTokenKey);
  forget_credential(state, kRefreshTokenKey);
  state.lock.hasPin = false;
  reset_lock(state.lock, now_ms(state));
}

void load_pin_state(AppState& state) {
  auto read = read_stored_credential(kAppPinKey);
  const bool stored = !read.failed() && read.value.has_value();
  state.lock.hasPin = stored;
  // Replaces the provisional lock from setup_pin_state, so the program opens when no entry is
  // found.
  state.lock.locked = stored;
  note_activity(state.lock, now_ms(state));
}

void setup_pin_state(AppState& state) {
  // Set before the post: the other way round, the read could finish first and this line would then
  // lock a program that has no PIN.
  state.lock.locked = true;
  // The task holds state by reference, so state must outlive the credentials sequence's work.
  credentials_sequence().post([&state] { load_pin_state(state); });
}

}  // namespace pommeray::app
