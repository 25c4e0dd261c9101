/*
 * Sends a request and, on a 401, renews the sign-in and builds the request again with the token
 * the renewer then holds.
 */
#include "platform/session_request.h"

#include <utility>

namespace pommeray::platform {

long status_of(const HttpResult& result) {
  if (result.ok()) return result.response().status;
  return result.failure().answer_started ? result.failure().status : 0;
}

SessionResult send_with_session(const HttpClient& http, SessionRenewer& session, std::string_view server,
                                std::string_view token, const RequestWithToken& build) {
  HttpResult first = http.send(build(token));
  // Everything else, including 0 for no answer at all, goes back as it came, without a renewal.
  if (status_of(first) != 401) return SessionAnswer{std::move(first), false};

  Renewal renewal = session.renew_session(server);
  if (renewal.outcome != Renewal::Outcome::renewed) return NotRenewed{std::move(renewal)};
  const auto renewed = session.access_token();
  if (!renewed || renewed->empty()) return SignedOutMeanwhile{};
  return SessionAnswer{http.send(build(*renewed)), true};
}

}  // namespace pommeray::platform
