#pragma once
// One reading round: the jobs fetch, standby or the reading through Quarro's page, the
// snapshot, and the wait before the next round.
#include <chrono>
#include <stop_token>

#include "bridge/shell_link.h"
#include "bridge/state.h"

namespace pommeray::bridge {

inline constexpr std::chrono::seconds kReadinessWindow{30};
inline constexpr std::chrono::seconds kResultsDeadline{90};
inline constexpr std::chrono::seconds kPollInterval{1};
inline constexpr std::chrono::seconds kFailedRoundWait{300};
inline constexpr std::uint64_t kOwnFailureAgeMs = 430'000;

// Never fails; the wait before the next round.
std::chrono::seconds quarro_round(ShellLink& link, QuarroState& state, std::stop_token stop = {});

}  // namespace pommeray::bridge
