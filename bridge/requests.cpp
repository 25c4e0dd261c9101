/*
 * Builds the jobs, snapshot and release requests and sends them under this computer's sign-in.
 * send_with_renewal takes a builder that makes the request from a token, and gives back an answer
 * of whatever status, the news that nobody is signed in, or a failure with its sentence.
 * fetch_quarro_jobs runs the whole way from the server address to the recorded answer. Building a
 * jobs or snapshot request also marks a release as owed in the shared state, which the loop
 * settles later.
 */
#include "bridge/requests.h"

#include <chrono>
#include <utility>

#include "base/utf8.h"

namespace pommeray::bridge {
namespace {

constexpr std::chrono::milliseconds kReleaseTimeout{10'000};

// Trailing slashes are dropped first, so a server text ending in "/" or "//" still gives a single
// slash before "api".
platform::HttpRequest quarro_request(platform::Method method, std::string_view server, std::string_view endpoint,
                                     std::string_view token) {
  while (server.ends_with('/')) server.remove_suffix(1);
  platform::HttpRequest request;
  request.method = method;
  request.url = std::string(server) + "/api/v1/quarro/" + std::string(endpoint);
  request.bearer = std::string(token);
  return request;
}

// The service may now hold this computer as its reader: owed a release when reading stops.
void note_client_header(QuarroState& state, const QuarroHeaders& headers) {
  // Marked while the request is being built, before it is sent, so a request whose answer gets
  // lost still leaves the release owed. Without a client id there is nothing to release.
  if (headers.client) state.releaseOwed.store(true);
}

// A failure once the answer had begun is an answer whose body broke off.
SendResult answer_of(platform::HttpResult result, std::string_view server) {
  if (result.ok()) {
    platform::HttpResponse& response = result.response();
    return SentAnswer{response.status, std::move(response.body), std::nullopt};
  }
  const platform::HttpFailure& failure = result.failure();
  // The status is kept and the body left empty, with the reason in body_fault; a caller that needs
  // the body must look there first. SendFailure is left for requests that got no answer at all.
  if (failure.answer_started) return SentAnswer{failure.status, {}, failure.message};
  return SendFailure{"Could not reach " + std::string(server) + ": " + failure.message};
}

}  // namespace

platform::HttpRequest jobs_request(QuarroState& state, std::string_view server, std::string_view token,
                                   const QuarroHeaders& headers) {
  platform::HttpRequest request = quarro_request(platform::Method::get, server, "jobs", token);
  add_quarro_headers(request, headers);
  note_client_header(state, headers);
  return request;
}

platform::HttpRequest snapshot_request(QuarroState& state, std::string_view server, std::string_view token,
                                       const QuarroHeaders& headers, const Snapshot& snapshot) {
  platform::HttpRequest request = quarro_request(platform::Method::post, server, "snapshots", token);
  request.body = platform::RawBody{snapshot.body(), "application/json"};
  add_quarro_headers(request, headers);
  note_client_header(state, headers);
  return request;
}

// Takes no state, unlike the other two builders: asking for the release must not mark a new one as
// owed.
platform::HttpRequest release_request(std::string_view server, std::string_view token, const QuarroHeaders& headers) {
  platform::HttpRequest request = quarro_request(platform::Method::post, server, "release", token);
  add_quarro_headers(request, headers);
  request.timeout = kReleaseTimeout;
  return request;
}

SendResult send_with_renewal(ShellLink& link, std::string_view server, const RequestBuilder& build) {
  const auto token = link.access_token();
  if (!token || token->empty()) return NobodySignedIn{};
  // The builder is passed on rather than a finished request, so it should be fit to be called
  // again with another token.
  auto sent = platform::send_with_session(link.http(), link, server, *token, build);
  if (auto* answer = std::get_if<platform::SessionAnswer>(&sent)) return answer_of(std::move(answer->result), server);
  if (std::holds_alternative<platform::SignedOutMeanwhile>(sent)) return NobodySignedIn{};
  const Renewal& renewal = std::get<platform::NotRenewed>(sent).renewal;
  switch (renewal.outcome) {
    case Renewal::Outcome::no_refresh_token:
      return SendFailure{"The sign-in on this computer needed renewing. The next read uses the new one."};
    case Renewal::Outcome::refused:
      // Only a refused renewal ends the session. One that merely failed leaves the sign-in alone
      // and passes its sentence on.
      link.end_expired_session();
      return NobodySignedIn{};
    case Renewal::Outcome::failed:
    case Renewal::Outcome::renewed:
      break;
  }
  return SendFailure{renewal.sentence};
}

JobsOutcome fetch_quarro_jobs(ShellLink& link, QuarroState& state) {
  const auto server = link.server_url();
  // Left without a message, as is a missing sign-in below; open_quarro_window puts its own
  // sentence in.
  if (!server || base::is_blank(*server)) return JobsFailed{};
  // Before the token is looked at, so that the client id exists even without a sign-in.
  const QuarroHeaders headers = quarro_client_identity(link, state);
  SendResult sent = send_with_renewal(
      link, *server, [&](std::string_view token) { return jobs_request(state, *server, token, headers); });

  if (std::holds_alternative<NobodySignedIn>(sent)) return JobsFailed{};
  if (auto* failure = std::get_if<SendFailure>(&sent)) return JobsFailed{std::move(failure->text)};
  const auto& answer = std::get<SentAnswer>(sent);
  // Checked before the body is read, or a cut-off answer would be parsed as if it were whole.
  if (answer.body_fault) return JobsFailed{"The server's answer was cut off: " + *answer.body_fault};

  JobsOutcome outcome = read_jobs_answer(answer.status, answer.body);
  // A NotEnabled answer is recorded too; a failed one is not, so it does not replace what was
  // recorded before.
  if (!std::holds_alternative<JobsFailed>(outcome)) record_jobs_answer(state, outcome);
  return outcome;
}

}  // namespace pommeray::bridge
