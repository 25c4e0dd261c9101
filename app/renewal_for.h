#pragma once
// A renewal's outcome in the words of a subsystem's own Renewal record (scan::Renewal,
// alerts::Renewal: the same four outcomes), remembering the refused refresh token for the
// end_expired_session that follows.
#include <string>
#include <variant>

#include "app/session.h"

namespace pommeray::app {

template <class SubsystemRenewal>
SubsystemRenewal renewal_for(RenewalOutcome outcome, std::string& refused_refresh_token) {
  using Outcome = typename SubsystemRenewal::Outcome;
  if (std::holds_alternative<Renewed>(outcome)) return {Outcome::renewed, {}};
  if (std::holds_alternative<NoRefreshToken>(outcome)) return {Outcome::no_refresh_token, {}};
  if (auto* refused = std::get_if<Refused>(&outcome)) {
    refused_refresh_token = refused->sent_refresh_token;
    return {Outcome::refused, {}};
  }
  return {Outcome::failed, std::get<Failed>(outcome).sentence};
}

}  // namespace pommeray::app
