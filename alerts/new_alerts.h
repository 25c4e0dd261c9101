#pragma once
// Which alerts of a read list are new: not counted as new within the last 24 hours.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "alerts/alert.h"
#include "alerts/state.h"
#include "base/clock.h"

namespace pommeray::alerts {

inline constexpr std::uint64_t kAlertMemoryMs = 86'400'000;

// The keys of the new alerts, recorded as counted now. Keys missing from the list are
// forgotten, so an alert that comes back is new at once; a time recorded in the future (the
// clock was set back) counts as just now. With the seen map's lock broken nothing is new.
std::set<std::string> select_new_alerts(AlertsState& state, const std::vector<Alert>& alerts,
                                        const base::Clock& clock);

}  // namespace pommeray::alerts
