#pragma once
// The alerts loop: a check 30 s after it starts, then one every checkIntervalMinutes, counted
// from the end of the check before. The wake signal (given when the settings are saved) only
// brings the next check forward when the new interval ends sooner; it never starts one.
#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string_view>
#include <thread>

#include "alerts/shell_link.h"
#include "alerts/state.h"

namespace pommeray::alerts {

inline constexpr std::chrono::seconds kFirstCheckDelay{30};
inline constexpr std::uint64_t kMaxIntervalMinutes = 1440;
inline constexpr std::string_view kSecondTimerLine = "[alerts] the timer is already running; not starting a second one";

// 0 counts as 1 minute, more than a day as a day.
std::chrono::minutes check_interval(std::uint64_t minutes);

// Waits on the state's wake signal and its clock (steady time) until stop is requested; a
// check under way is finished first.
void alerts_loop(ShellLink& link, AlertsState& state, std::stop_token stop);

// Starts the loop once per state (its timer-started flag); a second start only logs and gives
// an empty thread. The thread ends when stop is requested (its destructor does). link and
// state must outlive it.
std::jthread start_alerts_timer(ShellLink& link, AlertsState& state);

}  // namespace pommeray::alerts
