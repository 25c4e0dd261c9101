// One alerts check against a loopback server through the real HTTP client: the request, the
// renewal on a 401, the sentence of every outcome, the notifications, and checks asked at once.
#include "alerts/check.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "alerts/fakes/fake_shell_link.h"
#include "alerts/results.h"
#include "base/fakes/fake_clock.h"
#include "tests/alerts/alerts_server.h"

namespace pommeray::alerts {

namespace {

using fakes::Shown;
using testing::AlertsAnswer;
using testing::AlertsServer;

// The raw target with its query, as the server records it, so a lost or changed severity filter
// fails the comparison.
constexpr const char* kTarget = "/api/v1/alerts?severity=error";

// A signed-in computer: the link points at the loopback server and holds a token, and tests take
// away what they need missing. The members depend on their order: link and state are built on the
// clock, and the server is destroyed after the link that talks to it.
class AlertsCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    link.set_server_url(server.origin());
    link.set_access_token("t-1");
  }

  std::vector<std::string> authorizations() const {
    std::vector<std::string> seen;
    for (const auto& get : server.seen()) seen.push_back(get.authorization);
    return seen;
  }

  // The check and what it wrote to standard error.
  std::pair<CheckResult, std::string> check_logged() {
    ::testing::internal::CaptureStderr();
    // The check has ended when this returns, so the capture read on the next line holds the log
    // lines it wrote.
    CheckResult result = check_alerts(link, state);
    return {std::move(result), ::testing::internal::GetCapturedStderr()};
  }

  base::fakes::FakeClock clock;
  AlertsServer server;
  fakes::FakeShellLink link{clock, platform::HttpClient::build()};
  AlertsState state{clock};
};

TEST_F(AlertsCheck, AsksForTheErrorAlertsWithTheBearer) {
  // The extra slashes must not reach the request: the target expected below still begins with a
  // single one.
  link.set_server_url(server.origin() + "//");
  server.answer(200, R"({"items":[{"type":"a"}]})");

  const CheckResult result = check_alerts(link, state);

  ASSERT_EQ(server.seen().size(), 1u);
  EXPECT_EQ(server.seen()[0].target, kTarget);
  EXPECT_EQ(server.seen()[0].authorization, "Bearer t-1");
  // The fake clock stands still unless a test moves it, so the time in the result can be compared
  // exactly.
  EXPECT_EQ(result, (CheckResult{clock.wall_ms(), true, "1 vehicle needs attention.", 1, 1, true}));
  EXPECT_EQ(last_check(state), result);
  EXPECT_TRUE(state.unseenAlerts);
  EXPECT_EQ(link.tray_refreshes().size(), 1u);
}

// ---- without a sign-in

struct SignInCase {
  const char* name;
  bool server;
  bool token;
  bool expired;
  bool want_ok;
  std::string want_message;
};
void PrintTo(const SignInCase& c, std::ostream* out) { *out << c.name; }

// Takes its set-up from AlertsCheck, so a case starts signed in and the test removes the server
// address or the token.
class WithoutSignIn : public AlertsCheck, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(WithoutSignIn, AsksNothingAndSaysWhy) {
  const auto& c = GetParam();
  if (!c.server) link.set_server_url(std::nullopt);
  if (!c.token) link.set_access_token(std::nullopt);
  // The flag decides how a missing token is judged: the last two rows of the table differ in it
  // alone, and the result changes from an ok "not signed in" to a failed "has run out".
  state.sessionExpired = c.expired;

  const auto [result, log] = check_logged();

  EXPECT_TRUE(server.seen().empty());
  // Both counts are 0 and the last flag is false for a check that asked nothing; the check that
  // got an answer in the test above expects true there.
  EXPECT_EQ(result, (CheckResult{clock.wall_ms(), c.want_ok, c.want_message, 0, 0, false}));
  EXPECT_EQ(last_check(state), result);
  // The tray is refreshed once even though no request went out.
  EXPECT_EQ(link.tray_refreshes().size(), 1u);
  EXPECT_EQ(log, "");
}

const std::string kNothingToCheck = "Not signed in on this computer yet, so there is nothing to check.";
const std::string kRunOut =
    "The sign-in saved on this computer has run out. Nothing is being checked until you sign in again.";

INSTANTIATE_TEST_SUITE_P(Table, WithoutSignIn,
                         ::testing::Values(SignInCase{"no_server", false, true, false, true, kNothingToCheck},
                                           SignInCase{"no_token", true, false, false, true, kNothingToCheck},
                                           SignInCase{"no_token_run_out", true, false, true, false, kRunOut}),
                         [](const auto& info) { return info.param.name; });

// ---- answers, renewals and failures

struct AnswerCase {
  const char* name;
  std::vector<std::pair<int, std::string>> answers;  // status, body
  std::optional<Renewal> renewal;                    // a renewed one gives the token "t-2"
  bool want_ok;
  std::string want_message;  // for "unreachable" the beginning of it
  std::vector<std::string> want_authorizations;
  // How often the link is told to end the session: once when the renewal is refused, and not when
  // it merely fails or has no refresh token.
  int want_sessions_ended = 0;
  bool unreachable = false;
};
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class Answers : public AlertsCheck, public ::testing::WithParamInterface<AnswerCase> {};

// Runs one check against the prepared answers and compares its result, the bearer of each request,
// and what was asked of the link. The bearers show the path taken: "t-1" alone means no second
// request, "t-1" then "t-2" means a renewal and one more try.
TEST_P(Answers, EndWithTheirResult) {
  const auto& c = GetParam();
  for (const auto& [status, body] : c.answers) server.answer(status, body);
  if (c.renewal) link.plan_renewal(*c.renewal, "t-2");
  // A loopback port where nothing is expected to listen, so connecting fails. The trailing slash
  // is gone from the address in the expected message.
  if (c.unreachable) link.set_server_url("http://127.0.0.1:1/");

  const auto [result, log] = check_logged();

  if (c.unreachable) {
    // The cause that follows the prefix is worded by the layers below and can differ between
    // systems.
    EXPECT_TRUE(result.message.starts_with(c.want_message)) << result.message;
  } else {
    EXPECT_EQ(result.message, c.want_message);
  }
  EXPECT_EQ(result.ok, c.want_ok);
  EXPECT_EQ(authorizations(), c.want_authorizations);
  // A case without a planned renewal expects none to be asked for, so a 404 or an unreadable body
  // must not start one.
  EXPECT_EQ(link.renewals_asked(), c.renewal ? 1 : 0);
  EXPECT_EQ(link.sessions_ended(), c.want_sessions_ended);
  EXPECT_EQ(last_check(state), result);
  // Failures are logged; the fixed results of the sign-in are not.
  const bool failure = !result.ok && result.message != kRunOut;
  // A refused renewal is a failed result too, but its fixed sentence stays out of the log, hence
  // the exception for kRunOut above.
  EXPECT_EQ(log, failure ? "[alerts] " + result.message + "\n" : "");
}

const Renewal kRenewed{Renewal::Outcome::renewed, ""};

// A 401 leads to one renewal and, if that succeeds, one more request. A second 401 ends the check
// without another renewal, and any other error of the second request is reported as it would be
// for the first. A missing refresh token counts as ok, since the next check is to use the new
// sign-in.
INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    ::testing::Values(
        AnswerCase{"renewed_then_read", {{401, ""}, {200, R"([{"type":"a"},{"type":"b"}])"}}, kRenewed, true,
                   "2 vehicles need attention.", {"Bearer t-1", "Bearer t-2"}},
        AnswerCase{"renewed_then_refused_again", {{401, ""}, {401, ""}}, kRenewed, false,
                   "The server refused this computer's sign-in even after renewing it.", {"Bearer t-1", "Bearer t-2"}},
        AnswerCase{"renewed_then_not_found", {{401, ""}, {404, ""}}, kRenewed, false,
                   "The server answered 404 Not Found when asked for the alerts.", {"Bearer t-1", "Bearer t-2"}},
        AnswerCase{"no_refresh_token", {{401, ""}}, Renewal{Renewal::Outcome::no_refresh_token, ""}, true,
                   "The sign-in needed renewing. The next check will use the new one.", {"Bearer t-1"}},
        AnswerCase{"renewal_refused", {{401, ""}}, Renewal{Renewal::Outcome::refused, ""}, false, kRunOut,
                   {"Bearer t-1"}, 1},
        AnswerCase{"renewal_failed", {{401, ""}},
                   Renewal{Renewal::Outcome::failed, "The server answered 503 Service Unavailable when asked to renew the sign-in."},
                   false, "The server answered 503 Service Unavailable when asked to renew the sign-in.", {"Bearer t-1"}},
        AnswerCase{"not_found", {{404, R"({"message":"no"})"}}, std::nullopt, false,
                   "The server answered 404 Not Found when asked for the alerts.", {"Bearer t-1"}},
        AnswerCase{"unreadable_body", {{200, R"({"items":[)"}}, std::nullopt, false,
                   "The server sent back something unexpected: error decoding response body", {"Bearer t-1"}},
        AnswerCase{"invalid_alert", {{200, R"([{"unitNumber":"12"}])"}}, std::nullopt, false,
                   "The server sent back something unexpected: error decoding response body", {"Bearer t-1"}},
        AnswerCase{"unreachable", {}, std::nullopt, false, "Could not reach http://127.0.0.1:1: ", {}, 0, true}),
    [](const auto& info) { return info.param.name; });

// ---- what is notified

const std::string kSummary =
    " things need attention — an expired document, an overdue service, a check still owed. Open the app for the list.";

// One answer of the server, the notifications it must bring in order, and the number of alerts
// counted as new.
struct NotifyCase {
  const char* name;
  std::string body;
  std::vector<Shown> want;
  std::uint64_t want_new;
};
void PrintTo(const NotifyCase& c, std::ostream* out) { *out << c.name; }

class Notifies : public AlertsCheck, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(Notifies, EachOfThreeOrOneSummary) {
  server.answer(200, GetParam().body);
  const CheckResult result = check_alerts(link, state);
  EXPECT_EQ(result.newAlerts, GetParam().want_new);
  EXPECT_EQ(link.notifications(), GetParam().want);
}

// Three new alerts bring a notification each, in list order; a fourth replaces them with one
// summary whose text begins with the number, here "4". An alert without a message shows its type
// with the underscore turned into a space ("oil_change" becomes "oil change"), and one without a
// unit number gets the title without a unit.
INSTANTIATE_TEST_SUITE_P(
    Table, Notifies,
    ::testing::Values(
        NotifyCase{"three_in_list_order_two_sharing_a_key",
                   R"([{"unitNumber":"12","type":"expired_document","message":"Card ran out."},)"
                   R"({"type":"oil_change"},)"
                   R"({"unitNumber":"40","type":"expired_document","message":"Reworded."}])",
                   {{"Vantrelle — unit 12", "Card ran out."}, {"Vantrelle", "oil change"},
                    {"Vantrelle — unit 40", "Reworded."}},
                   3},
        NotifyCase{"four_in_one_summary", R"([{"type":"a"},{"type":"b"},{"type":"c"},{"type":"d"}])",
                   {{"Vantrelle — something needs attention", "4" + kSummary}}, 4}),
    [](const auto& info) { return info.param.name; });

TEST_F(AlertsCheck, WithNotificationsOffNewAlertsStillCount) {
  link.set_settings({false, 5});
  server.answer(200, R"([{"type":"a"},{"type":"b"}])");
  // Counting does not depend on showing: the result says 2 and the unseen flag is set, though no
  // notification appears.
  EXPECT_EQ(check_alerts(link, state).newAlerts, 2u);
  EXPECT_TRUE(link.notifications().empty());
  EXPECT_TRUE(state.unseenAlerts);

  // Switching notifications on does not bring back what was counted.
  link.set_settings({true, 5});
  server.answer(200, R"([{"type":"a"},{"type":"b"}])");
  // Both alerts were remembered by the first check, so the same list now holds nothing new.
  EXPECT_EQ(check_alerts(link, state).newAlerts, 0u);
  EXPECT_TRUE(link.notifications().empty());
}

TEST_F(AlertsCheck, AFailedCheckBetweenLeavesTheMemoryAndTheBadge) {
  server.answer(200, R"([{"type":"a"}])");
  // The failure in the middle must leave the remembered alerts alone. Were they cleared, the third
  // check would count "a" as new again and show a second notification.
  server.answer(500, "");
  server.answer(200, R"([{"type":"a"}])");
  check_alerts(link, state);
  EXPECT_FALSE(check_alerts(link, state).ok);
  EXPECT_TRUE(state.unseenAlerts);
  EXPECT_EQ(check_alerts(link, state).newAlerts, 0u);
  EXPECT_EQ(link.notifications().size(), 1u);
}

TEST_F(AlertsCheck, ANotificationThatFailsIsLoggedAndTheCheckGoesOn) {
  link.refuse_notifications("no notification service");
  server.answer(200, R"([{"type":"a"}])");
  const auto [result, log] = check_logged();
  // Showing the notification is a side effect: its failure changes neither the outcome nor the
  // count.
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.newAlerts, 1u);
  EXPECT_EQ(log, "[alerts] could not show a notification: no notification service\n");
}

// ---- checks asked at once

TEST_F(AlertsCheck, ChecksAskedWhileOneRunsShareTheOneAfterItAndHoldNoThread) {
  // Holds the first answer back, so that check is certainly still running while the eight others
  // are asked for. The second answer queued here is for the one check they share.
  auto gate = std::make_shared<testing::Gate>();
  server.answer(200, R"([{"type":"a"}])", {}, gate);
  server.answer(200, R"([{"type":"a"}])");

  auto first = std::async(std::launch::async, [&] { return check_alerts(link, state); });
  ASSERT_TRUE(server.await_requests(1));  // the first check runs, its answer held back

  // Eight clicks of "Check now": each call returns at once, and none asks the server yet.
  std::mutex heard_mutex;
  std::condition_variable heard_cv;
  std::vector<CheckResult> heard;
  // Asking happens on a thread of its own so that a call that blocks shows up as a timeout below
  // instead of hanging the test.
  auto asking = std::async(std::launch::async, [&] {
    for (int i = 0; i < 8; ++i) {
      // The callback can come on another thread, so the results are collected under a mutex. It
      // refers to locals of the test, which stay in scope because the test waits for the eighth
      // result.
      ask_check(link, state, [&](ShellLink&, const CheckResult& result) {
        std::lock_guard lock(heard_mutex);
        heard.push_back(result);
        heard_cv.notify_all();
      });
    }
  });
  ASSERT_EQ(asking.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "an asker waited its turn";
  // The one request is the held first check; the eight asks have not added any.
  EXPECT_EQ(server.seen().size(), 1u);

  gate->open();
  EXPECT_EQ(first.get().newAlerts, 1u);
  // Kept locked from here to the end, so the results can be read without a further lock.
  std::unique_lock lock(heard_mutex);
  ASSERT_TRUE(heard_cv.wait_for(lock, std::chrono::seconds(10), [&] { return heard.size() == 8; }));
  // One check after the first served them all; it found the alert the first had just counted.
  for (const CheckResult& result : heard) {
    EXPECT_EQ(result.alerts, 1u);
    EXPECT_EQ(result.newAlerts, 0u);
  }
  // Nine calls, two requests: the first check and the shared one.
  EXPECT_EQ(server.seen().size(), 2u);
  EXPECT_EQ(link.notifications().size(), 1u);
  // The shared check ran last, so its result is the one remembered.
  EXPECT_EQ(last_check(state), heard.back());
}

}  // namespace
}  // namespace pommeray::alerts
