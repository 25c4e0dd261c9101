// The Quarro reading loop on the driven clock: when rounds run, how wake-ups and the settle
// time count, ending the reading when it is turned off with its one release, and the release
// request against a loopback service.
#include "bridge/loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/bridge/reading/reading_fixture.h"

namespace pommeray::bridge {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::kAppPage;

// The loop runs on its own thread against the driven clock. finish_wait(n) lets the nth wait run
// out, and await_waits(n) blocks until the nth wait has begun, which means the round before it is
// over and its effects can be checked.
class Loop : public testing::ReadingFixture {
 protected:
  // Tests that need the service to be asked set its address again before they start the loop.
  Loop() {
    // Rounds end at the jobs fetch: no_session, 300 s.
    link.set_server_url(std::nullopt);
  }
  // Turns seconds into the milliseconds the clock records, so spans({15, 300}) equals waits of
  // 15000 and 300000 ms.
  std::vector<milliseconds> spans(std::initializer_list<long> s) {
    std::vector<milliseconds> out;
    for (long v : s) out.push_back(seconds(v));
    return out;
  }
};

// The first thread has to stay in scope while the second start is tried, since destroying a
// std::jthread stops and joins it. The refused start hands back an empty thread.
TEST_F(Loop, ASecondStartOnlyLogs) {
  auto first = start_quarro_loop(link, state);
  // Read straight after the start, so the flag must already hold when the function returns and not
  // only once the first round has run.
  EXPECT_TRUE(state.releaseOwed);
  std::jthread second;
  EXPECT_EQ(logged([&] { second = start_quarro_loop(link, state); }), std::string(kSecondLoopLine) + "\n");
  EXPECT_FALSE(second.joinable());
  EXPECT_TRUE(first.joinable());
}

// The first wait is 15 s and the round then ends with no_session, so the next wait is 300 s. The
// check carries the time at which the round ran, start + 15000 ms.
TEST_F(Loop, TheFirstRoundRunsAfterFifteenSeconds) {
  const std::uint64_t start = clock.wall_ms();
  // The thread is a local variable, so it is stopped and joined before the fixture's link, state
  // and clock are destroyed.
  auto loop = start_quarro_loop(link, state);

  ASSERT_TRUE(clock.finish_wait(1));
  ASSERT_TRUE(clock.await_waits(2));

  EXPECT_EQ(clock.waits(), spans({15, 300}));
  ASSERT_TRUE(last_check());
  EXPECT_EQ(last_check()->state, QuarroLinkState::no_session);
  EXPECT_EQ(last_check()->checkedAt, start + 15'000);
  EXPECT_EQ(link.tray_syncs(), (std::vector<bool>{true, true}));
  EXPECT_EQ(link.changed_events(), 1);
}

// The signal comes 5 s into the first 15 s wait and ends it. The settle time of 3 s follows, so
// the round runs at 5 + 3 = 8 s after the start.
TEST_F(Loop, AnEarlierWakeUpRunsTheRoundThreeSecondsLater) {
  const std::uint64_t start = clock.wall_ms();
  auto loop = start_quarro_loop(link, state);
  // The loop must already be waiting before the clock moves, or the 5 s would pass before its 15 s
  // began.
  ASSERT_TRUE(clock.await_waits(1));
  clock.advance(seconds(5));
  state.wake.signal();

  ASSERT_TRUE(clock.finish_wait(2));
  ASSERT_TRUE(clock.await_waits(3));

  EXPECT_EQ(clock.waits(), spans({15, 3, 300}));
  EXPECT_EQ(last_check()->checkedAt, start + 8'000);
}

// Three signals sent during one round merge into a single pending wake-up, so exactly one more
// round follows.
TEST_F(Loop, SignalsDuringARoundGiveOneMoreRoundAfterTheSettleTime) {
  link.set_server_url(service.origin());
  auto gate = std::make_shared<testing::Gate>();
  // The gate holds back the first jobs answer, which keeps the round open while the signals are
  // sent.
  service.next("jobs", 200, R"({"enabled":false})", gate);
  auto loop = start_quarro_loop(link, state);

  ASSERT_TRUE(clock.finish_wait(1));
  // Once the request has arrived, the round is certainly under way.
  ASSERT_TRUE(service.await_requests(1));
  state.wake.signal();
  state.wake.signal();
  state.wake.signal();
  gate->open();

  // The pending wake-up ends the 300 s wait at once; the settle time still counts.
  ASSERT_TRUE(clock.finish_wait(2));
  ASSERT_TRUE(clock.await_waits(3));
  // The 300 s wait that the pending wake-up ended at once is not in this list; the 300 here is the
  // one after the second round.
  EXPECT_EQ(clock.waits(), spans({15, 3, 300}));
  EXPECT_EQ(service.seen("jobs").size(), 2u);
}

// Two rounds run, one after each finished wait, but only the first sends a release. No jobs are
// asked for while reading is off, and the waits grow to 3600 s.
TEST_F(Loop, TurningReadingOffReleasesOnceDestroysTheWindowAndForgetsTheCheck) {
  link.set_server_url(service.origin());
  link.set_quarro_enabled(false);
  state.releaseOwed = true;
  // The reader flag, the ok check and a visible window are set up so that each can be seen to go.
  // Unlike a standby, turning reading off destroys the window even when someone is looking at it.
  state.isReader = true;
  record_quarro_check(state, QuarroLinkState::ok, std::nullopt, std::nullopt);
  windows.add("quarro", kAppPage, true);
  auto loop = start_quarro_loop(link, state);

  ASSERT_TRUE(clock.finish_wait(1));
  ASSERT_TRUE(clock.finish_wait(2));
  ASSERT_TRUE(clock.await_waits(3));

  EXPECT_EQ(clock.waits(), spans({15, 3600, 3600}));
  EXPECT_EQ(service.seen("release").size(), 1u);
  EXPECT_EQ(service.seen("jobs").size(), 0u);
  EXPECT_FALSE(windows.exists("quarro"));
  EXPECT_FALSE(last_check());
  EXPECT_FALSE(state.isReader);
  EXPECT_FALSE(state.releaseOwed);
  EXPECT_EQ(link.changed_events(), 2);
  EXPECT_EQ(link.tray_syncs(), (std::vector<bool>{false, false}));
}

// The release fails before a request is sent, because there is no token. The second round must not
// repeat it, so the log holds the line once although two rounds have run.
TEST_F(Loop, AFailedReleaseIsLoggedOnceAndNotTriedAgain) {
  link.set_quarro_enabled(false);
  state.releaseOwed = true;
  // The address is set so that the missing sign-in is the reason given, not the missing server.
  link.set_server_url(service.origin());
  link.set_access_token(std::nullopt);

  ::testing::internal::CaptureStderr();
  {
    // The inner block ends the thread before the captured text is read, so no line can arrive
    // after the comparison.
    auto loop = start_quarro_loop(link, state);
    ASSERT_TRUE(clock.finish_wait(1));
    ASSERT_TRUE(clock.finish_wait(2));
    ASSERT_TRUE(clock.await_waits(3));
  }
  const std::string log = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(log, "[quarro] The Quarro reading was not released: nobody is signed in to Vantrelle on this computer.\n");
  EXPECT_EQ(service.requests(), 0u);
}

// ---- the release request

struct ReleaseCase {
  const char* name;
  std::optional<std::string> server;  // "{origin}" stands for the loopback service
  bool signed_in;
  std::vector<testing::ServiceAnswer> answers;
  std::optional<bool> renewal;  // a renewal is planned: with a new token (true) or refused (false)
  // The sentence returned on failure; none means that the release went through.
  std::optional<std::string> want;
  // Counts the retry after a renewed token as well, so it is 2 where a 401 led to a renewal.
  std::size_t want_sent;
};
void PrintTo(const ReleaseCase& c, std::ostream* out) { *out << c.name; }
class Release : public testing::ReadingFixture, public ::testing::WithParamInterface<ReleaseCase> {};

// Each row drives one release call and checks both the returned sentence and what reached the
// service.
TEST_P(Release, IsSentOrWorded) {
  const auto& c = GetParam();
  // The service's address is known only when the fixture runs, long after the table is built, so
  // the marker is replaced here.
  link.set_server_url(c.server && *c.server == "{origin}" ? std::optional(service.origin()) : c.server);
  if (!c.signed_in) link.set_access_token(std::nullopt);
  for (const auto& answer : c.answers) service.next("release", answer.status, answer.body);
  if (c.renewal) {
    // A renewal that succeeds switches the link to the token t-2, which the second request must
    // carry.
    link.plan_renewal(Renewal{*c.renewal ? Renewal::Outcome::renewed : Renewal::Outcome::refused, ""}, "t-2");
  }

  EXPECT_EQ(release_quarro_reading(link, state), c.want);

  const auto sent = service.seen("release");
  // This has to stop the test when the count is wrong, because sent[1] is read below.
  ASSERT_EQ(sent.size(), c.want_sent);
  for (const auto& request : sent) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_FALSE(request.client.empty());
    EXPECT_TRUE(request.body.empty());
  }
  if (c.want_sent == 2) {
    EXPECT_EQ(sent[1].authorization, "Bearer t-2");
  }
}

// A 401 leads to one renewal and one further try. In renewed_then_refused_again the second 401 is
// final: two requests are sent and its status is worded. With the renewal refused there is no
// second request, and the text is the same as with nobody signed in. A server address of spaces
// and tabs counts as none.
INSTANTIATE_TEST_SUITE_P(
    Table, Release,
    ::testing::Values(
        ReleaseCase{"released", "{origin}", true, {{200, "", {}}}, std::nullopt, std::nullopt, 1},
        ReleaseCase{"no_server", std::nullopt, true, {}, std::nullopt,
                    "The Quarro reading was not released: no Vantrelle server is set up.", 0},
        ReleaseCase{"blank_server", " \t ", true, {}, std::nullopt,
                    "The Quarro reading was not released: no Vantrelle server is set up.", 0},
        ReleaseCase{"nobody_signed_in", "{origin}", false, {}, std::nullopt,
                    "The Quarro reading was not released: nobody is signed in to Vantrelle on this computer.", 0},
        ReleaseCase{"refused_by_the_service", "{origin}", true, {{500, R"({"message":"busy"})", {}}}, std::nullopt,
                    "The Vantrelle server answered 500 to the release of the Quarro reading: busy", 1},
        ReleaseCase{"renewed_then_released", "{origin}", true, {{401, "", {}}, {200, "", {}}}, true, std::nullopt, 2},
        ReleaseCase{"renewed_then_refused_again", "{origin}", true, {{401, "", {}}, {401, "", {}}}, true,
                    "The Vantrelle server answered 401 to the release of the Quarro reading.", 2},
        ReleaseCase{"renewal_refused", "{origin}", true, {{401, "", {}}}, false,
                    "The Quarro reading was not released: nobody is signed in to Vantrelle on this computer.", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs no loop, only the fixture. The comparison covers just the start of the sentence, since
// rfind from position 0 matches only there; the rest comes from the HTTP client and may differ
// between systems.
TEST_F(Loop, AnUnreachableServerIsWordedWithTheClientsText) {
  link.set_server_url("http://127.0.0.1:1");
  const auto text = release_quarro_reading(link, state);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind("The Quarro reading was not released: Could not reach http://127.0.0.1:1: ", 0), 0u) << *text;
}

}  // namespace

}  // namespace pommeray::bridge
