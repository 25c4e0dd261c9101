/*
 * Hands a check's result from ask_check to report_check when it counted no new alerts, and the
 * settings at that moment pick notification or dialog.
 */
#include "alerts/check_report.h"

#include <string>

#include "alerts/check.h"
#include "base/log.h"

namespace pommeray::alerts {

void check_alerts_and_report(ShellLink& link, AlertsState& state) {
  // Captures nothing and uses the link it is given, as it may run on another asker's thread after
  // this call has returned.
  ask_check(link, state, [](ShellLink& runner, const CheckResult& result) {
    // New alerts were the subject of the check's own notifications.
    if (result.newAlerts == 0) report_check(runner, result);
  });
}

void report_check(ShellLink& link, const CheckResult& result) {
  if (!link.alert_settings().notificationsEnabled) {
    link.show_message(kReportTitle, result.message);
    return;
  }
  if (auto refused = link.show_notification(kReportTitle, result.message)) {
    base::log_line("[alerts] could not show a notification: " + *refused);
  }
}

}  // namespace pommeray::alerts
