#include "alerts/results.h"

namespace pommeray::alerts {

CheckResult renewal_pending_result(const base::Clock& clock) {
  return {clock.wall_ms(), true, "The sign-in needed renewing. The next check will use the new one.", 0, 0, false};
}

CheckResult session_expired_result(const base::Clock& clock) {
  return {clock.wall_ms(), false,
          "The sign-in saved on this computer has run out. Nothing is being checked until you sign in again.", 0, 0,
          false};
}

}  // namespace pommeray::alerts
