#pragma once
// One alerts check: asks the service for the error-level alerts, renews the sign-in once on a
// 401, notifies the new alerts, stores the outcome and refreshes the tray.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "alerts/shell_link.h"
#include "alerts/state.h"
#include "platform/http_client.h"

namespace pommeray::alerts {

inline constexpr std::string_view kAlertsPath = "/api/v1/alerts?severity=error";
// Most new alerts that get a notification each; more get one summary.
inline constexpr std::size_t kMaxSingleNotifications = 3;

// Shows one notification; a failure is logged and skipped.
void notify_alert(ShellLink& link, std::string_view title, std::string_view body);

// Asks for one complete check that begins after this call; every check gives a result and
// stores it. With no check under way it runs here and now, then every check asked for
// meanwhile. While one runs, the call joins the single check queued behind it and returns at
// once: done then runs on the thread that runs that check. Blocks on the network when it runs
// the check: a worker thread only, never the main thread.
void ask_check(ShellLink& link, AlertsState& state, CheckDone done);

// ask_check, waiting for the result (on the alerts loop's own thread).
CheckResult check_alerts(ShellLink& link, AlertsState& state);

}  // namespace pommeray::alerts
