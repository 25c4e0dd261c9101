#pragma once
// The PIN lock's commands and its start-up read. Everything here that reads or writes the
// verifier runs on the credentials sequence (app/credentials.h), PBKDF2 included: never on the
// main thread.
#include <optional>
#include <string>
#include <string_view>

#include "app/dispatch.h"
#include "app/state.h"
#include "platform/app_handle.h"

namespace pommeray::app {

inline constexpr std::string_view kPinLengthRule = "A PIN is 4 to 8 digits.";
inline constexpr std::string_view kPinDigitsRule = "A PIN is digits only.";
inline constexpr std::string_view kNotCurrentPin = "That is not the PIN in use on this computer.";
inline constexpr std::string_view kNoPlaceForPin =
    "This computer has no place to keep a PIN — its credential store would not answer. Nothing was changed.";
inline constexpr std::string_view kNoRandomSalt = "This computer would not produce a random salt: ";

// The rule a new PIN breaks, the length (in bytes) first; none when it keeps both.
std::optional<std::string_view> broken_pin_rule(std::string_view pin);

// The bodies; each answers a LockStatus or a sentence. set_app_pin and clear_app_pin refuse
// while locked; unlock_app counts wrong PINs and makes the next ones wait.
Answer set_app_pin(AppState& state, const std::string& pin, const std::optional<std::string>& current);
Answer clear_app_pin(AppState& state, const std::string& current);
Answer unlock_app(AppState& state, const std::string& pin);
Answer lock_app(platform::AppHandle& app, AppState& state);
// The way out of a forgotten PIN: deletes the verifier and both tokens (the server address
// stays) and unlocks.
void forget_pin_and_session(AppState& state);

// Locked, with a PIN, when anything is stored under app_pin; else neither. Then an activity note.
void load_pin_state(AppState& state);

// The setup step's part: the program counts as locked until the store has said whether a PIN
// is set, so no guarded command slips through while the read is on its way.
void setup_pin_state(AppState& state);

}  // namespace pommeray::app
