/*
 * Turns a check's outcome into JSON, and keeps the latest outcome and the unseen flag in the
 * shared AlertsState.
 */
#include "alerts/state.h"

namespace pommeray::alerts {

OrderedJson to_json(const CheckResult& result) {
  OrderedJson out = OrderedJson::object();
  out["at"] = result.at;
  out["ok"] = result.ok;
  out["message"] = result.message;
  out["alerts"] = result.alerts;
  out["newAlerts"] = result.newAlerts;
  return out;
}

AlertsState::AlertsState(base::Clock& clock) : wake(clock) {}

std::optional<CheckResult> last_check(const AlertsState& state) {
  auto last = state.last.read();
  // The outer optional is empty when the read failed, the inner one when no check was stored yet;
  // callers see none for both.
  return last ? *last : std::nullopt;
}

void store_check(AlertsState& state, const CheckResult& result) {
  state.last.write(result);
  if (!result.listRead) return;
  // With 3 alerts and 0 new, neither branch runs.
  if (result.newAlerts > 0) state.unseenAlerts.exchange(true);
  else if (result.alerts == 0) state.unseenAlerts.exchange(false);
}

}  // namespace pommeray::alerts
