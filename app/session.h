#pragma once
// Renewal of the server session for the desktop side's own requests. A loop whose request
// the server refused with 401 calls renew_session with the server address it used, and acts
// on the outcome:
//   Renewed         use the new access token (the alerts check and the uploader resend once)
//   NoRefreshToken  report that nobody is signed in; the front end was told to renew
//   Refused         call end_expired_session with the refused refresh token
//   Failed          report the sentence; try again on the next cycle
// renew_session and end_expired_session block on the network and the credential store: never
// call them on the main thread, nor on the blocking pool.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "alerts/state.h"
#include "app/state.h"
#include "platform/app_handle.h"
#include "platform/http_status.h"
#include "base/json.h"

namespace pommeray::app {

inline constexpr std::string_view kRefreshNeededEvent = "session://refresh-needed";
inline constexpr std::string_view kRenewedEvent = "session://renewed";

struct TokenPair {
  std::string accessToken;
  std::string refreshToken;
  bool operator==(const TokenPair&) const = default;
};

// {"accessToken", "refreshToken"} in this order: the payload of "session://renewed".
Json renewed_session_payload(const TokenPair& pair);

// A renewal answer's body as a sign-in: a JSON object with both keys (others ignored) or an
// array of exactly two strings, access token first; none unless both tokens are non-empty.
std::optional<TokenPair> read_token_pair(std::string_view body);

// The server gave a new pair; it is in the copies, in the store as far as the store took
// it, and announced to the front end.
struct Renewed {
  TokenPair pair;
};
// No refresh token is held; no request was made; "session://refresh-needed" was emitted.
struct NoRefreshToken {};
// The server refused the renewal with 401. Carries the refresh token that was sent, which
// end_expired_session compares with the one held by then.
struct Refused {
  std::string sent_refresh_token;
};
// The renewal did not happen; nothing was changed.
struct Failed {
  std::string sentence;
};
using RenewalOutcome = std::variant<Renewed, NoRefreshToken, Refused, Failed>;

using platform::status_with_reason;

// The outcome an answer of the renewal endpoint gives: Renewed, Refused (its refresh token
// not filled in) or Failed.
RenewalOutcome read_renewal_answer(long status, std::string_view body);

// Renews the session with the held refresh token. One renewal runs at a time per state: a
// caller that arrives while one is under way waits for it and takes its outcome.
RenewalOutcome renew_session(platform::AppHandle& app, AppState& state, std::string_view server);

// Winds the sign-in down after the server refused the renewal of sent_refresh_token: clears
// both copies, deletes both stored tokens while the store still holds the refused one (the
// server address stays), sets the session-expired flag and, the first time, shows the run-out
// notice; gives session_expired_result. When the refresh token held by then is another,
// non-empty one, a renewal has succeeded meanwhile: the session is kept and the result is
// renewal_pending_result.
alerts::CheckResult end_expired_session(platform::AppHandle& app, AppState& state,
                                        std::string_view sent_refresh_token);

// How the run-out notice is shown: nothing when it was, else why not. run_app puts the
// desktop notifications here (platform::show_notification); until then showing fails and is
// logged.
using ShowNotification =
    std::function<std::optional<std::string>(platform::AppHandle& app, std::string_view title, std::string_view body)>;
void set_session_notifier(ShowNotification show);

// For tests: how many callers wait for the renewal under way for this state.
std::size_t renewals_waiting(const AppState& state);

}  // namespace pommeray::app
