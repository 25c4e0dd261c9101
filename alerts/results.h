#pragma once
// The fixed outcomes of an alerts check that did not read the list.
#include "alerts/state.h"
#include "base/clock.h"

namespace pommeray::alerts {

// The desktop side asked the front end to renew the sign-in; ok, nothing read.
CheckResult renewal_pending_result(const base::Clock& clock);
// The saved sign-in has run out; not ok, nothing read. Also what end_expired_session gives.
CheckResult session_expired_result(const base::Clock& clock);

}  // namespace pommeray::alerts
