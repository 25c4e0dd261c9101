#pragma once
// The Quarro reading loop: rounds while reading is on, the release once when it is turned off.
#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "bridge/shell_link.h"
#include "bridge/state.h"

namespace pommeray::bridge {

inline constexpr std::chrono::seconds kFirstRoundDelay{15};
inline constexpr std::chrono::seconds kWakeSettle{3};
inline constexpr std::chrono::seconds kOffWait{3600};
inline constexpr std::string_view kSecondLoopLine =
    "[quarro] the Quarro loop is already running; not starting a second one";

void quarro_loop(ShellLink& link, QuarroState& state, std::stop_token stop);
// Starts the loop once per state (loopStarted); a second start only logs and gives an empty
// thread. The thread ends when stop is requested (its destructor does). link and state must
// outlive it.
std::jthread start_quarro_loop(ShellLink& link, QuarroState& state);
// None when released, else the text to log.
std::optional<std::string> release_quarro_reading(ShellLink& link, QuarroState& state);

}  // namespace pommeray::bridge
