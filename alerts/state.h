#pragma once
// The alerts member of AppState: everything the alerts work keeps between checks, in memory.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/guarded.h"
#include "base/json.h"
#include "base/wake_signal.h"

namespace pommeray::alerts {

// The outcome of one alerts check.
struct CheckResult {
  std::uint64_t at = 0;
  bool ok = false;
  std::string message;
  std::uint64_t alerts = 0;
  std::uint64_t newAlerts = 0;
  // In memory only: the check received and read the alerts list.
  bool listRead = false;

  bool operator==(const CheckResult&) const = default;
};

// {"at", "ok", "message", "alerts", "newAlerts"} in this order; listRead is never written.
OrderedJson to_json(const CheckResult& result);

class ShellLink;

// What one asker of a check does with its result, given the link of the thread that ran it.
using CheckDone = std::function<void(ShellLink& link, const CheckResult& result)>;

// The check under way, and the askers that came while it ran: the one check after it serves
// them all.
struct CheckTurns {
  std::mutex mutex;
  bool running = false;
  std::vector<CheckDone> waiting;
};

struct AlertsState {
  explicit AlertsState(base::Clock& clock = base::real_clock());

  AlertsState(const AlertsState&) = delete;
  AlertsState& operator=(const AlertsState&) = delete;

  // Given when the settings are saved; awaited by the alerts loop.
  base::WakeSignal wake;
  // One check at a time; nobody waits for a turn on a thread of their own.
  CheckTurns checks;
  // Alert key → when it was last notified (ms since the Unix epoch).
  base::Guarded<std::map<std::string, std::uint64_t>> seen;
  base::Guarded<std::optional<CheckResult>> last;
  std::atomic<bool> unseenAlerts{false};
  std::atomic<bool> timer_started{false};
  std::atomic<bool> sessionExpired{false};
};

// A copy of the last stored result; none before the first check and when its lock is broken.
std::optional<CheckResult> last_check(const AlertsState& state);

// Keeps result as the last one (dropped when its lock is broken). A result that read the list
// sets unseenAlerts when something was new and clears it when the list was empty; otherwise
// the flag stays as it is.
void store_check(AlertsState& state, const CheckResult& result);

}  // namespace pommeray::alerts
