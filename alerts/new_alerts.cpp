/*
 * Compares the alerts just read with the guarded seen map, and forgets, tests and records keys
 * inside one call on it.
 */
#include "alerts/new_alerts.h"

#include <map>
#include <utility>

namespace pommeray::alerts {

std::set<std::string> select_new_alerts(AlertsState& state, const std::vector<Alert>& alerts,
                                        const base::Clock& clock) {
  auto selected = state.seen.with([&](std::map<std::string, std::uint64_t>& seen) {
    const std::uint64_t now = clock.wall_ms();
    std::set<std::string> listed;
    for (const Alert& alert : alerts) listed.insert(alert_key(alert));
    std::erase_if(seen, [&](const auto& entry) { return !listed.contains(entry.first); });

    std::set<std::string> fresh;
    for (const std::string& key : listed) {
      const auto it = seen.find(key);
      // The future test must come first: the subtraction is unsigned and would wrap to a huge age.
      // A key counted 23 hours ago is skipped, one exactly 24 hours old is new again.
      if (it != seen.end() && (it->second > now || now - it->second < kAlertMemoryMs)) continue;
      seen[key] = now;
      fresh.insert(key);
    }
    return fresh;
  });
  return selected ? std::move(*selected) : std::set<std::string>{};
}

}  // namespace pommeray::alerts
