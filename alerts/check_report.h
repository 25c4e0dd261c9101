#pragma once
// The check behind the "Check for alerts now" menu items, and the report that tells the user
// its outcome when the check itself showed nothing.
#include <string_view>

#include "alerts/shell_link.h"
#include "alerts/state.h"

namespace pommeray::alerts {

inline constexpr std::string_view kReportTitle = "Vantrelle";

// Asks for a check (ask_check); when it found nothing new (failures included), reports its
// message. Runs the check when none is under way: a worker thread only.
void check_alerts_and_report(ShellLink& link, AlertsState& state);

// The result's message as a notification while notifications are on (a failure is only
// logged), else in a message dialog that is not waited for.
void report_check(ShellLink& link, const CheckResult& result);

}  // namespace pommeray::alerts
