#pragma once
// The three requests to the service's Quarro endpoints, their one renewal of the sign-in on a
// 401, and the jobs fetch.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "bridge/identity.h"
#include "bridge/jobs.h"
#include "bridge/shell_link.h"
#include "bridge/snapshot.h"
#include "bridge/state.h"
#include "platform/http_client.h"
#include "platform/session_request.h"

namespace pommeray::bridge {

// "{server without trailing /}/api/v1/quarro/jobs", GET. Sets releaseOwed when the client
// header goes out.
platform::HttpRequest jobs_request(QuarroState& state, std::string_view server, std::string_view token,
                                   const QuarroHeaders& headers);
// ".../snapshots", POST, the snapshot as compact JSON. Sets releaseOwed like the jobs request.
platform::HttpRequest snapshot_request(QuarroState& state, std::string_view server, std::string_view token,
                                       const QuarroHeaders& headers, const Snapshot& snapshot);
// ".../release", POST, no body, its own 10 s time-out.
platform::HttpRequest release_request(std::string_view server, std::string_view token, const QuarroHeaders& headers);

// An answer with its status; body_fault when its body broke off (the body is then empty).
struct SentAnswer {
  long status = 0;
  std::string body;
  std::optional<std::string> body_fault;
};
struct NobodySignedIn {};
struct SendFailure {
  std::string text;  // "Could not reach {server}: {e}", the renewal's sentence, ...
};
using SendResult = std::variant<SentAnswer, NobodySignedIn, SendFailure>;

using RequestBuilder = platform::RequestWithToken;
// Sends with the stored token; on a 401 renews once and sends again with the new one
// (platform/session_request.h).
SendResult send_with_renewal(ShellLink& link, std::string_view server, const RequestBuilder& build);

// The jobs answer for this computer, recorded with record_jobs_answer unless it failed.
JobsOutcome fetch_quarro_jobs(ShellLink& link, QuarroState& state);

}  // namespace pommeray::bridge
