#pragma once
// The session renewals of a subsystem's shell link, with the refused refresh token kept for the
// end_expired_session that follows.
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "app/session.h"
#include "app/state.h"
#include "platform/app_handle.h"
#include "platform/session_request.h"

namespace pommeray::app {

class LinkRenewals {
 public:
  platform::Renewal renew(platform::AppHandle& app, AppState& state, std::string_view server) {
    using Outcome = platform::Renewal::Outcome;
    const RenewalOutcome outcome = renew_session(app, state, server);
    if (std::holds_alternative<Renewed>(outcome)) return {Outcome::renewed, {}};
    if (std::holds_alternative<NoRefreshToken>(outcome)) return {Outcome::no_refresh_token, {}};
    if (const auto* refused = std::get_if<Refused>(&outcome)) {
      std::lock_guard lock(mutex_);
      refused_refresh_token_ = refused->sent_refresh_token;
      return {Outcome::refused, {}};
    }
    return {Outcome::failed, std::get<Failed>(outcome).sentence};
  }

  alerts::CheckResult end_expired(platform::AppHandle& app, AppState& state) {
    std::string refused;
    {
      std::lock_guard lock(mutex_);
      refused = refused_refresh_token_;
    }
    return end_expired_session(app, state, refused);
  }

 private:
  std::mutex mutex_;
  std::string refused_refresh_token_;  // of the last refused renewal
};

}  // namespace pommeray::app
