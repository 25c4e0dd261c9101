// One Quarro reading round on the driven clock, through fake windows with Quarro's page and a
// loopback service: the jobs fetch, standby, readiness and reloads, running and polling the
// jobs, refused sign-ins, the snapshot and its answer, and the sign-in notice.
#include "bridge/round.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/json.h"
#include "bridge/records.h"
#include "tests/bridge/reading/reading_fixture.h"

namespace pommeray::bridge {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::kAppPage;
using testing::reader_answer;
using testing::standby_answer;

// Runs whole reading rounds and compares what they leave behind: the wait until the next round,
// the log, the posted snapshot, the recorded check, the window and the notices. The fixture starts
// from a round that goes well, and a test changes the part it is about before calling run_round().
// Elapsed time is read from the driven clock, so a limit of 90 seconds can be checked to the
// second. The link, the windows and the state last for a whole test, which is how tests with
// several rounds check what one round hands to the next.
constexpr const char* kOkResults = R"({"bridge":true,"results":[{"id":"j1","ok":true,"status":200,"data":{"n":1}}]})";
constexpr const char* kRefused401 = R"({"bridge":true,"results":[{"id":"j1","ok":false,"status":401}]})";
// Any host but Quarro's own would serve. A visible window here counts as signed out, and a hidden
// one is sent back to Quarro.
constexpr const char* kOtherPage = "https://login.quarro-id.com/authorize";
constexpr const char* kSignInText =
    "Vantrelle cannot read loads from Quarro on this computer until someone signs in. Right-click the Vantrelle "
    "icon by the clock, choose Open Quarro, and sign in.";

struct RoundRun {
  seconds next{0};
  milliseconds took{0};
  std::string log;
};

class Round : public testing::ReadingFixture {
 protected:
  Round() {
    // One job, "j1", and an interval of 120 seconds, which is where the 120 in most of the
    // expected waits comes from.
    service.always("jobs", 200, reader_answer());
    // Answers the polls once the list in page.takes is used up, so with an empty list the first
    // poll already brings results.
    page.take_after = kOkResults;
  }

  // The default token can never be stopped. Stderr is captured around the round alone, so the log
  // holds nothing from the test's own setup.
  RoundRun run_round(std::stop_token stop = {}) {
    RoundRun run;
    const auto start = clock.steady_now();
    ::testing::internal::CaptureStderr();
    run.next = clock.run_driven([&] { return quarro_round(link, state, stop); });
    run.log = ::testing::internal::GetCapturedStderr();
    // Measured on the driven clock, so it is the sum of the waits the round asked for and not real
    // running time.
    run.took = std::chrono::duration_cast<milliseconds>(clock.steady_now() - start);
    return run;
  }

  // The snapshot body sent n-th (from 0).
  Json snapshot(std::size_t n = 0) {
    const auto sent = service.seen("snapshots");
    // A snapshot that was not sent reads as JSON null. Looking up a key in it gives null again, so
    // a test fails on its comparison instead of crashing.
    if (sent.size() <= n) return nullptr;
    return Json::parse(sent[n].body);
  }

  void expect_check(QuarroLinkState want, std::optional<std::string> message) {
    // A failed ASSERT leaves this helper but not the calling test, so the lines after the call
    // still run.
    ASSERT_TRUE(last_check());
    // Compared as text so that a failure prints the state's name instead of a number.
    EXPECT_EQ(link_state_text(last_check()->state), link_state_text(want));
    EXPECT_EQ(last_check()->message, message);
  }
};

// ---- the jobs fetch

TEST_F(Round, NotEnabledDestroysTheWindowAndAsksAgainInFiveMinutes) {
  service.always("jobs", 200, R"({"enabled":false})");
  // Visible on purpose: being open does not save the window once Quarro is not enabled, unlike on
  // standby.
  windows.add("quarro", kAppPage, true);

  const RoundRun run = run_round();

  // No interval came with this answer, so the round falls back to 300 seconds.
  EXPECT_EQ(run.next, seconds(300));
  EXPECT_FALSE(windows.exists("quarro"));
  expect_check(QuarroLinkState::not_linked, std::nullopt);
  EXPECT_TRUE(service.seen("snapshots").empty());
}

TEST_F(Round, WithoutASignInItRecordsNoSessionQuietly) {
  link.set_access_token(std::nullopt);
  const RoundRun run = run_round();
  EXPECT_EQ(run.next, seconds(300));
  // Nobody being signed in is an ordinary state, so it is recorded but leaves no log line.
  EXPECT_EQ(run.log, "");
  expect_check(QuarroLinkState::no_session, std::nullopt);
}

TEST_F(Round, AFailedFetchIsLoggedAndRecorded) {
  service.always("jobs", 502, R"({"message":"gateway"})");
  const RoundRun run = run_round();
  const std::string text = "The Vantrelle server answered 502 to the request for Quarro's jobs: gateway";
  EXPECT_EQ(run.next, seconds(300));
  // The same text goes to the log, with its prefix and line end, and bare into the record.
  EXPECT_EQ(run.log, "[quarro] " + text + "\n");
  expect_check(QuarroLinkState::server, text);
}

// ---- standby

struct StandbyCase {
  const char* name;
  std::optional<QuarroLinkState> last;  // recorded before, age_ms ago
  std::uint64_t age_ms;
  std::string reader;
  std::string want_log;
  QuarroLinkState want_state;
  std::optional<std::string> want_reader;
};
void PrintTo(const StandbyCase& c, std::ostream* out) { *out << c.name; }
class StandbyRound : public Round, public ::testing::WithParamInterface<StandbyCase> {};

TEST_P(StandbyRound, LogsOnceAndRecordsWhoReads) {
  const auto& c = GetParam();
  if (c.last) record_quarro_check(state, *c.last, "before", std::nullopt);
  // Has to follow the record above: moving the clock is what makes that check age_ms old when the
  // round begins.
  clock.advance(milliseconds(c.age_ms));
  service.always("jobs", 200, standby_answer(c.reader, 120));
  // Raised first, so the check below shows that the standby round lowers it.
  state.isReader = true;

  const RoundRun run = run_round();

  EXPECT_EQ(run.next, seconds(120));
  EXPECT_EQ(run.log, c.want_log);
  ASSERT_TRUE(last_check());
  EXPECT_EQ(link_state_text(last_check()->state), link_state_text(c.want_state));
  EXPECT_EQ(last_check()->readerMachine, c.want_reader);
  EXPECT_FALSE(state.isReader);
  EXPECT_TRUE(service.seen("snapshots").empty());
}

// The 120 s at the end is the interval that the test puts into its standby answer.
const std::string kOwnFailureLine =
    "[quarro] on standby, with no computer named as reading, after this computer's own failed reading; it asks "
    "again in 120 s\n";

// One millisecond decides the first two rows: an own failure 429,999 ms old keeps its state, and
// at 430,000 ms it gives way to plain standby. An earlier ok reading is no failure, and a named
// reader wins even over a failure just recorded. The last row expects an empty log, because the
// standby line is written on entering standby and not repeated, while the reader's name is still
// updated.
INSTANTIATE_TEST_SUITE_P(
    Table, StandbyRound,
    ::testing::Values(
        StandbyCase{"just_after_own_failure", QuarroLinkState::not_ready, 429'999, "{}", kOwnFailureLine,
                    QuarroLinkState::not_ready, std::nullopt},
        StandbyCase{"own_failure_too_old", QuarroLinkState::not_ready, 430'000, "{}",
                    "[quarro] on standby: another computer reads Quarro\n", QuarroLinkState::standby, std::nullopt},
        StandbyCase{"after_own_error", QuarroLinkState::error, 0, "{}", kOwnFailureLine, QuarroLinkState::error,
                    std::nullopt},
        StandbyCase{"after_an_ok_reading", QuarroLinkState::ok, 0, "{}",
                    "[quarro] on standby: another computer reads Quarro\n", QuarroLinkState::standby, std::nullopt},
        StandbyCase{"never_checked", std::nullopt, 0, "{}", "[quarro] on standby: another computer reads Quarro\n",
                    QuarroLinkState::standby, std::nullopt},
        StandbyCase{"named_reader_since", QuarroLinkState::not_ready, 0,
                    R"({"machine":"DESK-2","since":"2026-12-01T08:00:00Z"})",
                    "[quarro] on standby: DESK-2 reads Quarro, since 2026-12-01T08:00:00Z\n",
                    QuarroLinkState::standby, "DESK-2"},
        StandbyCase{"already_on_standby", QuarroLinkState::standby, 0, R"({"machine":"DESK-3"})", "",
                    QuarroLinkState::standby, "DESK-3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Round, AStandbyRoundKeepsAVisibleWindowAndClosesAHiddenOne) {
  service.always("jobs", 200, standby_answer());
  windows.add("quarro", kAppPage, true);
  (void)run_round();
  EXPECT_TRUE(windows.exists("quarro"));
  // The same window goes through both rounds, so being hidden is the one thing that changes
  // between keeping and closing it.
  windows.set_visible("quarro", false);
  (void)run_round();
  EXPECT_FALSE(windows.exists("quarro"));
}

// ---- a reading that goes well

TEST_F(Round, ReadsThroughANewHiddenWindowAndPostsTheSnapshot) {
  const RoundRun run = run_round();

  EXPECT_EQ(run.next, seconds(120));
  EXPECT_EQ(run.log, "");
  const auto window = windows.window("quarro");
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->visible);
  EXPECT_EQ(page.start_runs, 1);
  // The start script must carry the job's id, which shows that the fetched jobs reached the page.
  EXPECT_NE(page.last_start_script().find("j1"), std::string::npos);
  // One poll, a second after "started".
  EXPECT_EQ(clock.waits(), std::vector<milliseconds>{seconds(1)});
  const Json body = snapshot();
  EXPECT_EQ(body["orgSlug"], "acme");
  EXPECT_EQ(body["session"], "ok");
  EXPECT_EQ(body["results"].dump(), R"([{"id":"j1","ok":true,"status":200,"data":{"n":1}}])");
  // A good reading leaves the key out altogether instead of sending it as null.
  EXPECT_FALSE(body.contains("message"));
  expect_check(QuarroLinkState::ok, std::nullopt);
  // Exact equality holds because the round's one wait came before the results, so the clock has
  // not moved since the check was recorded.
  EXPECT_EQ(state.link.read()->lastOkAt, clock.wall_ms());
}

struct NextCase {
  const char* name;
  std::string accepted;
  seconds want;
};
void PrintTo(const NextCase& c, std::ostream* out) { *out << c.name; }
class NextWait : public Round, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextWait, FollowsTheServiceWithinBounds) {
  service.always("snapshots", 200, GetParam().accepted);
  EXPECT_EQ(run_round().next, GetParam().want);
}

// The service's wish is kept between 60 and 3600 seconds: 10 becomes 60, 100000 becomes 3600 and
// 90 stays. Without a usable number, as with "90" sent as text or an empty body, the 120 from the
// jobs answer holds.
INSTANTIATE_TEST_SUITE_P(Table, NextWait,
                         ::testing::Values(NextCase{"none_given", "{}", seconds(120)},
                                           NextCase{"below_the_floor", R"({"nextInSec":10})", seconds(60)},
                                           NextCase{"within", R"({"nextInSec":90})", seconds(90)},
                                           NextCase{"above_the_ceiling", R"({"nextInSec":100000})", seconds(3600)},
                                           NextCase{"unreadable", R"({"nextInSec":"90"})", seconds(120)},
                                           NextCase{"empty_body", "", seconds(120)}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- polling

struct PollCase {
  const char* name;
  // Given out one per poll, in order; later polls get the fixture's good results.
  std::vector<std::string> takes;
  Session want_session;
  std::optional<std::string> want_message;
  std::string want_results;  // the snapshot's results
  int want_takes;
};
void PrintTo(const PollCase& c, std::ostream* out) { *out << c.name; }
class Polling : public Round, public ::testing::WithParamInterface<PollCase> {};

TEST_P(Polling, EndsWithResultsOrAReason) {
  const auto& c = GetParam();
  page.takes.assign(c.takes.begin(), c.takes.end());

  (void)run_round();

  const Json body = snapshot();
  EXPECT_EQ(body["session"], std::string(session_text(c.want_session)));
  // Turns a missing key into nullopt, so rows with and without a message share one comparison.
  EXPECT_EQ(body.contains("message") ? std::optional(body["message"].get<std::string>()) : std::nullopt,
            c.want_message);
  EXPECT_EQ(body["results"].dump(), c.want_results);
  EXPECT_EQ(page.take_runs, c.want_takes);
}

// Polling goes on while the bridge is there and has not said it is idle. In
// "busy_missing_then_results" the first answer lacks busy, the second is busy and the third has
// results, hence 3 takes. A plain busy false or a lost bridge ends it at once. Results that are
// not a list still count as an ending: the session is ok, and the job asked for gets a refusal in
// place of its answer.
INSTANTIATE_TEST_SUITE_P(
    Table, Polling,
    ::testing::Values(
        PollCase{"busy_false", {R"({"bridge":true,"busy":false})"}, Session::error,
                 "Quarro's page changed while it was being read.", "[]", 1},
        PollCase{"bridge_gone", {R"({"bridge":false})"}, Session::error,
                 "Quarro's page changed while it was being read.", "[]", 1},
        PollCase{"busy_missing_then_results", {R"({"bridge":true})", R"({"bridge":true,"busy":true})"}, Session::ok,
                 std::nullopt, R"([{"id":"j1","ok":true,"status":200,"data":{"n":1}}])", 3},
        PollCase{"unreadable_poll_ignored", {"undefined"}, Session::ok, std::nullopt,
                 R"([{"id":"j1","ok":true,"status":200,"data":{"n":1}}])", 2},
        PollCase{"results_not_a_list", {R"({"bridge":true,"results":{"id":"j1"}})"}, Session::ok, std::nullopt,
                 R"([{"id":"j1","ok":false,"errors":[{"message":"No answer came back for this job."}]}])", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Round, ThePollingEndsNinetySecondsAfterStarted) {
  page.take_after = R"({"bridge":true,"busy":true})";

  const RoundRun run = run_round();

  EXPECT_EQ(run.took, seconds(90));
  // One poll a second, the first after one second and the last at 90 seconds, so the deadline
  // itself still gets its poll.
  EXPECT_EQ(page.take_runs, 90);
  EXPECT_EQ(snapshot()["message"], "Quarro did not finish reading within 90 seconds.");
  expect_check(QuarroLinkState::error, "Quarro did not finish reading within 90 seconds.");
}

TEST_F(Round, FailedPollsAreIgnoredUntilTheDeadline) {
  windows.add("quarro", kAppPage, false);
  // Scripts are told apart by comparing their text with the bridge's own. Whatever is neither the
  // take nor the status script is answered as the start script.
  windows.set_responder([&](std::string_view script) -> platform::ScriptAnswer {
    if (script == take_script()) return platform::ScriptDropped{};
    if (script == status_script()) {
      return platform::ScriptValue{R"({"bridge":true,"ready":true,"orgSlug":"acme","instance":"a"})"};
    }
    return platform::ScriptValue{R"({"started":true})"};
  });

  const RoundRun run = run_round();

  EXPECT_EQ(run.took, seconds(90));
  // Lost polls must end in the same message as a page that stays busy, not in an error of their
  // own.
  EXPECT_EQ(snapshot()["message"], "Quarro did not finish reading within 90 seconds.");
}

struct StartCase {
  const char* name;
  std::string answer;
  std::string want;
};
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }
class StartRefused : public Round, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartRefused, IsAnError) {
  page.start_answer = GetParam().answer;
  (void)run_round();
  EXPECT_EQ(snapshot()["session"], "error");
  EXPECT_EQ(snapshot()["message"], GetParam().want);
  // A refused start must not be followed by any polling.
  EXPECT_EQ(page.take_runs, 0);
}

// Started has to be the JSON value true; the text "true" counts as a refusal. A reason that is not
// text, or an answer that is no object, gets the fixed words instead of a reason.
INSTANTIATE_TEST_SUITE_P(
    Table, StartRefused,
    ::testing::Values(StartCase{"with_reason", R"({"started":false,"error":"The bridge is not on this page."})",
                                "Quarro's page would not start reading: The bridge is not on this page."},
                      StartCase{"started_as_text", R"({"started":"true"})",
                                "Quarro's page would not start reading: it gave no reason"},
                      StartCase{"reason_not_text", R"({"started":false,"error":5})",
                                "Quarro's page would not start reading: it gave no reason"},
                      StartCase{"not_an_object", "true", "Quarro's page would not start reading: it gave no reason"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- readiness

TEST_F(Round, ANewWindowGetsThirtySecondsThenAReloadAndThirtyMore) {
  page.ready = false;

  const RoundRun run = run_round();

  EXPECT_EQ(run.took, seconds(60));
  // Two spells of 30 seconds with 31 probes each: one at once and one after each one-second wait.
  EXPECT_EQ(page.status_runs, 62);
  EXPECT_EQ(windows.window("quarro")->reloads, 1);
  EXPECT_EQ(snapshot()["session"], "not_ready");
  EXPECT_EQ(snapshot()["message"], "Quarro's page is open but has not called its API yet.");
  // The jobs are not handed to a page that has not become ready.
  EXPECT_EQ(page.start_runs, 0);
}

TEST_F(Round, AVisibleWindowThatIsNotReadyIsProbedOnceAndNotReloaded) {
  windows.add("quarro", kAppPage, true);
  page.ready = false;

  const RoundRun run = run_round();

  EXPECT_EQ(page.status_runs, 1);
  // No wait at all: a visible window gets its single probe, and the round goes straight on to
  // report.
  EXPECT_TRUE(clock.waits().empty());
  EXPECT_EQ(windows.window("quarro")->reloads, 0);
  EXPECT_TRUE(windows.exists("quarro"));
  EXPECT_EQ(snapshot()["message"],
            "Quarro's page is open but has not called its API yet. Its window is open, so it was not reloaded.");
  expect_check(QuarroLinkState::not_ready,
               "Quarro's page is open but has not called its API yet. Its window is open, so it was not reloaded.");
}

TEST_F(Round, AHiddenWindowThatIsNotReadyIsReloadedAndRead) {
  windows.add("quarro", kAppPage, false);
  // The page turns ready with its first reload, so without one this round would end as not_ready.
  page.ready_from_load = 1;

  (void)run_round();

  EXPECT_EQ(windows.window("quarro")->reloads, 1);
  EXPECT_EQ(snapshot()["session"], "ok");
}

TEST_F(Round, AHiddenWindowElsewhereIsSentBackToQuarro) {
  windows.add("quarro", kOtherPage, false);

  (void)run_round();

  // The window is moved and then read in the same round, with no sign-in asked for.
  EXPECT_EQ(windows.window("quarro")->address, kAppPage);
  EXPECT_EQ(snapshot()["session"], "ok");
}

TEST_F(Round, AVisibleWindowElsewhereIsSignedOut) {
  windows.add("quarro", kOtherPage, true);

  (void)run_round();

  EXPECT_EQ(snapshot()["session"], "logged_out");
  EXPECT_FALSE(snapshot().contains("message"));
  // The whole list is compared, so this also proves that a single notice was shown.
  EXPECT_EQ(link.notifications(), (std::vector<fakes::Shown>{{"Quarro needs you to sign in", kSignInText}}));
}

struct OrgCase {
  const char* name;
  std::optional<std::string> page_org;
};
void PrintTo(const OrgCase& c, std::ostream* out) { *out << c.name; }
class WrongOrg : public Round, public ::testing::WithParamInterface<OrgCase> {};

TEST_P(WrongOrg, IsReportedWithThePagesSlug) {
  page.org_slug = GetParam().page_org;

  (void)run_round();

  EXPECT_EQ(snapshot()["session"], "wrong_org");
  // Without a slug from the page, the snapshot falls back to the one from the jobs answer, "acme".
  EXPECT_EQ(snapshot()["orgSlug"], GetParam().page_org.value_or("acme"));
  // Jobs meant for one company must not run on another company's page, so the slug is checked
  // before the start.
  EXPECT_EQ(page.start_runs, 0);
  ASSERT_EQ(link.notifications().size(), 1u);
  EXPECT_NE(link.notifications()[0].text.find("a different company"), std::string::npos);
}

// Slugs are compared exactly: "Acme" is not "acme", and a missing slug counts as wrong too.
INSTANTIATE_TEST_SUITE_P(Table, WrongOrg,
                         ::testing::Values(OrgCase{"another_slug", "acme-east"}, OrgCase{"case_differs", "Acme"},
                                           OrgCase{"no_slug", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- refused sign-ins in the page

struct RefusedCase {
  const char* name;
  bool visible;
  std::vector<std::string> takes;
  Session want_session;
  std::optional<std::string> want_message;
  int want_starts;
  int want_reloads;
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
class RefusedSignIn : public Round, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSignIn, ReloadsAHiddenWindowOnce) {
  const auto& c = GetParam();
  windows.add("quarro", kAppPage, c.visible);
  page.takes.assign(c.takes.begin(), c.takes.end());

  (void)run_round();

  EXPECT_EQ(snapshot()["session"], std::string(session_text(c.want_session)));
  EXPECT_EQ(snapshot().contains("message") ? std::optional(snapshot()["message"].get<std::string>()) : std::nullopt,
            c.want_message);
  EXPECT_EQ(page.start_runs, c.want_starts);
  EXPECT_EQ(windows.window("quarro")->reloads, c.want_reloads);
  if (c.want_session != Session::ok) {
    // The page did return a result with a 401, but a session that is not ok is sent with an empty
    // list.
    EXPECT_EQ(snapshot()["results"], Json::array());
  }
}

// In "hidden_then_ok" the first start ends in a 401, the window is reloaded, and the second start
// succeeds: 2 starts, 1 reload. A 403 takes the same path. A second refusal ends as logged_out
// without another reload. A visible window is neither reloaded nor called signed out; it reports
// an error after its one start.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedSignIn,
    ::testing::Values(
        RefusedCase{"hidden_then_ok", false, {kRefused401, kOkResults}, Session::ok, std::nullopt, 2, 1},
        RefusedCase{"hidden_403_then_ok", false,
                    {R"({"bridge":true,"results":[{"id":"j1","ok":false,"status":403}]})", kOkResults}, Session::ok,
                    std::nullopt, 2, 1},
        RefusedCase{"hidden_twice", false, {kRefused401, kRefused401}, Session::logged_out, std::nullopt, 2, 1},
        RefusedCase{"visible", true, {kRefused401}, Session::error,
                    "Quarro refused the saved sign-in while its window was open. It is read again once the window is "
                    "put away.",
                    1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the snapshot's answer

TEST_F(Round, ASnapshotRefusedForAnotherReaderIsStandbyWithoutANotice) {
  windows.add("quarro", kOtherPage, true);  // signed out: it would raise the notice
  service.always("snapshots", 409, R"({"reason":"not_reader","message":"DESK-2 reads now"})");
  // Raised first, so the refusal can be seen to lower it.
  state.isReader = true;

  const RoundRun run = run_round();

  EXPECT_EQ(run.log, "[quarro] DESK-2 reads now\n");
  expect_check(QuarroLinkState::standby, "DESK-2 reads now");
  EXPECT_FALSE(state.isReader);
  // The notice has to wait for the snapshot's answer. Once another computer reads, nobody needs to
  // sign in here, so both the notice and its latch are left alone.
  EXPECT_TRUE(link.notifications().empty());
  EXPECT_FALSE(state.signInNoticeShown);
  EXPECT_EQ(run.next, seconds(120));
}

TEST_F(Round, AStandbyRefusalAfterAGoodReadingStillOpensTheLatch) {
  state.signInNoticeShown = true;
  // No message comes with this refusal. The good reading itself must lower the latch, whatever the
  // service says to the snapshot.
  service.always("snapshots", 409, R"({"reason":"not_reader"})");
  (void)run_round();
  EXPECT_FALSE(state.signInNoticeShown);
}

struct RefusalCase {
  const char* name;
  int status;
  std::string body;
  QuarroLinkState want_state;
  std::string want_text;
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
class SnapshotRefused : public Round, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SnapshotRefused, IsRecordedWithItsText) {
  const auto& c = GetParam();
  service.always("snapshots", c.status, c.body);
  const RoundRun run = run_round();
  EXPECT_EQ(run.log, "[quarro] " + c.want_text + "\n");
  expect_check(c.want_state, c.want_text);
  EXPECT_EQ(run.next, seconds(120));
}

// A 409 whose reason is not "not_reader" becomes wrong_org and keeps the service's own words. A
// 500 becomes a server state, with the status and the message put into a sentence.
INSTANTIATE_TEST_SUITE_P(
    Table, SnapshotRefused,
    ::testing::Values(RefusalCase{"conflict", 409, R"({"reason":"other_org","message":"Another company."})",
                                  QuarroLinkState::wrong_org, "Another company."},
                      RefusalCase{"server_error", 500, R"({"message":"db down"})", QuarroLinkState::server,
                                  "The Vantrelle server answered 500 to the Quarro reading: db down"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Round, ASnapshotThatCannotBeSentIsAServerState) {
  // The jobs come from the service; the snapshot goes to a closed port.
  service.always("jobs", 200, reader_answer());
  windows.add("quarro", kAppPage, false);
  windows.set_responder([&](std::string_view script) -> platform::ScriptAnswer {
    if (script == take_script()) {
      // Switched while the page hands over its results: after the jobs were fetched and before the
      // snapshot goes out. It works because the server address is read again for the snapshot.
      link.set_server_url("http://127.0.0.1:1");
      return platform::ScriptValue{kOkResults};
    }
    if (script == status_script()) {
      return platform::ScriptValue{R"({"bridge":true,"ready":true,"orgSlug":"acme","instance":"a"})"};
    }
    return platform::ScriptValue{R"({"started":true})"};
  });

  (void)run_round();

  ASSERT_TRUE(last_check());
  EXPECT_EQ(last_check()->state, QuarroLinkState::server);
  // rfind() from position 0 tests the start of the text. What follows is the system's reason for
  // the failed connection, which varies.
  EXPECT_EQ(last_check()->message->rfind("Quarro was read, but it could not be sent: Could not reach http://127.0.0.1:1: ", 0),
            0u)
      << *last_check()->message;
}

// ---- the sign-in notice

TEST_F(Round, OneNoticePerLostSignIn) {
  windows.add("quarro", kOtherPage, true);
  (void)run_round();
  (void)run_round();
  // The second signed-out round finds the latch set and stays quiet.
  EXPECT_EQ(link.notifications().size(), 1u);

  // A good reading in between lowers the latch, so the next lost sign-in is announced again.
  windows.set_address("quarro", kAppPage);
  (void)run_round();
  EXPECT_FALSE(state.signInNoticeShown);

  windows.set_address("quarro", kOtherPage);
  (void)run_round();
  EXPECT_EQ(link.notifications().size(), 2u);
}

TEST_F(Round, ANoticeThatCannotBeShownStillSetsTheLatch) {
  windows.add("quarro", kOtherPage, true);
  link.refuse_notifications("no server");
  const RoundRun run = run_round();
  EXPECT_EQ(run.log, "[quarro] could not show a notification: no server\n");
  // With the latch set, the next signed-out round does not try to show the notice again.
  EXPECT_TRUE(state.signInNoticeShown);
}

// ---- the address and the window

TEST_F(Round, AnAddressElsewhereOpensNothing) {
  service.always("jobs", 200,
                 R"({"enabled":true,"orgSlug":"acme","appUrl":"https://evil.example.com/","jobs":[]})");
  (void)run_round();
  // The address is checked before a window is made, and the refusal is still reported to the
  // service as an error snapshot.
  EXPECT_FALSE(windows.exists("quarro"));
  EXPECT_EQ(snapshot()["session"], "error");
  EXPECT_EQ(snapshot()["message"],
            "The server asked for Quarro at an address that is not app.quarro.com, so nothing was opened.");
}

TEST_F(Round, AWindowThatCannotBeMadeIsAnError) {
  // The reason given here comes back at the end of the message, so the cause of the failure
  // reaches the service.
  windows.fail("create", "no display");
  (void)run_round();
  EXPECT_EQ(snapshot()["message"], "Could not open the Quarro window: no display");
}

TEST_F(Round, AStoppedRoundSendsNothing) {
  // A page that stays busy would otherwise end in the 90-second error and a snapshot, so the
  // missing snapshot is due to the stop.
  page.take_after = R"({"bridge":true,"busy":true})";
  std::stop_source stop;
  // Requested before the round begins, so the round sees the stop at its first check.
  stop.request_stop();

  (void)run_round(stop.get_token());

  EXPECT_TRUE(service.seen("snapshots").empty());
}

}  // namespace

}  // namespace pommeray::bridge
