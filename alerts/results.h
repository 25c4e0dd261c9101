#pragma once
// The outcomes of an alerts check and their fixed sentences.
#include <cstdint>
#include <string>

#include "alerts/state.h"
#include "base/clock.h"

namespace pommeray::alerts {

// The list was read: n alerts, m of them new. ok.
CheckResult checked_result(const base::Clock& clock, std::uint64_t alerts, std::uint64_t new_alerts);
// No server address or no access token: nothing to ask; ok, nothing read.
CheckResult not_signed_in_result(const base::Clock& clock);
// The desktop side asked the front end to renew the sign-in; ok, nothing read.
CheckResult renewal_pending_result(const base::Clock& clock);
// The saved sign-in has run out; not ok, nothing read. Also what end_expired_session gives.
CheckResult session_expired_result(const base::Clock& clock);
// The check failed with this sentence; not ok, nothing read.
CheckResult failed_result(const base::Clock& clock, std::string sentence);

}  // namespace pommeray::alerts
