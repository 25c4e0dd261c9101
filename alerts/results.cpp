/*
 * Builds the CheckResult for each way a check can end, stamped with the wall clock at the moment
 * of the call. The last field, listRead, is true only when a list was read; store_check relies on
 * it, so that the zero counts of a check that read nothing are not taken for an empty list.
 */
#include "alerts/results.h"

#include <utility>

namespace pommeray::alerts {

CheckResult checked_result(const base::Clock& clock, std::uint64_t alerts, std::uint64_t new_alerts) {
  std::string message;
  if (alerts == 0) message = "Nothing needs attention.";
  else if (alerts == 1) message = "1 vehicle needs attention.";
  else message = std::to_string(alerts) + " vehicles need attention.";
  // Values go by position, in CheckResult's field order, so reordering that struct changes their
  // meaning here.
  return {clock.wall_ms(), true, std::move(message), alerts, new_alerts, true};
}

CheckResult not_signed_in_result(const base::Clock& clock) {
  return {clock.wall_ms(), true, "Not signed in on this computer yet, so there is nothing to check.", 0, 0, false};
}

CheckResult renewal_pending_result(const base::Clock& clock) {
  return {clock.wall_ms(), true, "The sign-in needed renewing. The next check will use the new one.", 0, 0, false};
}

CheckResult session_expired_result(const base::Clock& clock) {
  return {clock.wall_ms(), false,
          "The sign-in saved on this computer has run out. Nothing is being checked until you sign in again.", 0, 0,
          false};
}

CheckResult failed_result(const base::Clock& clock, std::string sentence) {
  return {clock.wall_ms(), false, std::move(sentence), 0, 0, false};
}

}  // namespace pommeray::alerts
