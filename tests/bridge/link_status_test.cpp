// The Quarro link status: the status record and its JSON, the tray item, the standby record,
// the sign-in notice, and the quarro_status command against a loopback service.
#include "bridge/link_status.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/wake_signal.h"
#include "bridge/requests.h"
#include "tests/bridge/reading/reading_fixture.h"

namespace pommeray::bridge {

namespace {

using std::chrono::milliseconds;
using testing::kAppPage;
using testing::reader_answer;
using testing::standby_answer;

// Each test here calls the status functions directly, without a running loop, so a wake-up stays
// pending in the state until the test takes it.
class LinkStatus : public testing::ReadingFixture {
 protected:
  // A zero wait never blocks: it reports whether a signal is pending. Taking it also clears it, so
  // a second call sees only signals sent since the first, which BecomingTheReaderWakesTheLoopOnce
  // depends on.
  bool woken() { return state.wake.wait_for(milliseconds(0)) == base::Wake::signalled; }
};

// Comparing the dumped text, not the parsed value, pins the key order and requires an empty field
// to be written as null instead of being left out.
TEST_F(LinkStatus, WritesAllNineKeysInOrderWithNulls) {
  EXPECT_EQ(QuarroStatus{}.to_json().dump(),
            R"({"enabled":false,"linked":null,"state":"off","message":null,"checkedAt":null,"lastOkAt":null,)"
            R"("windowOpen":false,"windowVisible":false,"readerMachine":null})");
  // The initialiser is positional, so it follows the order of the fields. The times 5 and 4 differ
  // so that swapping checkedAt and lastOkAt would show.
  const QuarroStatus full{true, false, QuarroLinkState::standby, "m", 5, 4, true, true, "desk-2"};
  EXPECT_EQ(full.to_json().dump(),
            R"({"enabled":true,"linked":false,"state":"standby","message":"m","checkedAt":5,"lastOkAt":4,)"
            R"("windowOpen":true,"windowVisible":true,"readerMachine":"desk-2"})");
}

// ---- the status as reported

TEST_F(LinkStatus, BeforeAnyAnswerItIsStartingAndTheTrayWantsTheItem) {
  // An empty linked means the service has not answered yet; it is not the same as false, and the
  // tray still wants the item.
  EXPECT_EQ(current_quarro_status(link, state), (QuarroStatus{true, std::nullopt, QuarroLinkState::starting, std::nullopt, std::nullopt, std::nullopt,
                          false, false, std::nullopt}));
  sync_quarro_tray_item(link, state);
  EXPECT_EQ(link.tray_syncs(), std::vector<bool>{true});
}

// The ok check is recorded at T and the standby check at T + 5000. While on, checkedAt is T + 5000
// and lastOkAt stays T, because a later check that is not ok does not move it. While off, state,
// message, checkedAt and readerMachine are blanked, but lastOkAt and the window flags remain.
TEST_F(LinkStatus, ACheckOnFileIsShownWhileOnAndOnlyLastOkAtWhileOff) {
  record_quarro_check(state, QuarroLinkState::ok, std::nullopt, std::nullopt);
  const std::uint64_t ok_at = clock.wall_ms();
  clock.advance(milliseconds(5000));
  record_quarro_check(state, QuarroLinkState::standby, "another reads", "desk-2");
  windows.add("quarro", kAppPage, false);

  EXPECT_EQ(current_quarro_status(link, state),
            (QuarroStatus{true, std::nullopt, QuarroLinkState::standby, "another reads", ok_at + 5000, ok_at, true,
                          false, "desk-2"}));
  link.set_quarro_enabled(false);
  EXPECT_EQ(current_quarro_status(link, state),
            (QuarroStatus{false, std::nullopt, QuarroLinkState::off, std::nullopt, std::nullopt, ok_at, true, false,
                          std::nullopt}));
}

// With the record broken, even the lastOkAt of the ok check just recorded is gone, and the state
// falls back to starting. The tray treats the unknown link as linked, so its item stays.
TEST_F(LinkStatus, ABrokenRecordFallsBackAndCountsAsLinked) {
  record_quarro_check(state, QuarroLinkState::ok, "x", std::nullopt);
  break_link_record();
  // Both window flags are still true below, since they are asked of the windows and not read from
  // the broken record.
  windows.add("quarro", kAppPage, true);

  EXPECT_EQ(current_quarro_status(link, state),
            (QuarroStatus{true, std::nullopt, QuarroLinkState::starting, std::nullopt, std::nullopt, std::nullopt,
                          true, true, std::nullopt}));
  link.set_quarro_enabled(false);
  EXPECT_EQ(current_quarro_status(link, state).state, QuarroLinkState::off);
  link.set_quarro_enabled(true);
  sync_quarro_tray_item(link, state);
  EXPECT_EQ(link.tray_syncs(), std::vector<bool>{true});
}

// One row of the tray table: whether reading is on, what the service said, and whether the item
// should be there.
struct TrayCase {
  const char* name;
  bool enabled;
  std::optional<std::string> jobs;  // the answer recorded first, if any
  bool want;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure message
// in place of the raw bytes of the struct.
void PrintTo(const TrayCase& c, std::ostream* out) { *out << c.name; }
class TrayItem : public testing::ReadingFixture, public ::testing::WithParamInterface<TrayCase> {};

// Exactly one sync is expected even after a fetch, so fetching the jobs alone must not touch the
// tray.
TEST_P(TrayItem, IsWantedWhileOnAndNotUnlinked) {
  const auto& c = GetParam();
  link.set_quarro_enabled(c.enabled);
  if (c.jobs) {
    // The answer goes through the real fetch, so the link is recorded the way the program records
    // it.
    service.always("jobs", 200, *c.jobs);
    (void)fetch_quarro_jobs(link, state);
  }
  sync_quarro_tray_item(link, state);
  EXPECT_EQ(link.tray_syncs(), std::vector<bool>{c.want});
}

// Only a recorded "not enabled" removes the item while reading is on; while it is off, a linked
// company does not bring it back. The lambda turns the row's name into the test name, which may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, TrayItem,
                         ::testing::Values(TrayCase{"on_not_known_yet", true, std::nullopt, true},
                                           TrayCase{"on_linked", true, reader_answer(), true},
                                           TrayCase{"on_not_enabled", true, R"({"enabled":false})", false},
                                           TrayCase{"off_linked", false, reader_answer(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two planned answers are used up in order, one for each refresh, and each refresh syncs the
// tray once: false after the first, true after the second.
TEST_F(LinkStatus, TheTrayItemGoesWithANotEnabledAnswerAndComesBackWithAnEnabledOne) {
  service.next("jobs", 200, R"({"enabled":false})");
  service.next("jobs", 200, reader_answer());
  (void)quarro_status(link, state, true);
  (void)quarro_status(link, state, true);
  EXPECT_EQ(link.tray_syncs(), (std::vector<bool>{false, true}));
}

// ---- standby

struct StandbyCase {
  const char* name;
  bool window;
  bool visible;
  // Makes the question about visibility fail, which must count the same as a hidden window.
  bool visibility_fails;
  bool want_window;
};
void PrintTo(const StandbyCase& c, std::ostream* out) { *out << c.name; }
class Standby : public testing::ReadingFixture, public ::testing::WithParamInterface<StandbyCase> {};

// The reader flag is set first, so the check below proves that recording a standby clears it.
TEST_P(Standby, KeepsOnlyAWindowSomeoneLooksAt) {
  const auto& c = GetParam();
  if (c.window) windows.add("quarro", kAppPage, c.visible);
  if (c.visibility_fails) windows.fail("visible", "no answer");
  state.isReader = true;

  // Recording and putting the window away happen in this one call: a window on screen stays for
  // whoever uses it, any other is destroyed.
  record_standby(link, state, StandbyRecord{"desk-2", std::nullopt});

  EXPECT_EQ(windows.exists("quarro"), c.want_window);
  EXPECT_FALSE(state.isReader);
  ASSERT_TRUE(last_check());
  EXPECT_EQ(last_check()->state, QuarroLinkState::standby);
  EXPECT_EQ(last_check()->readerMachine, "desk-2");
  EXPECT_EQ(last_check()->message, std::nullopt);
}

// In visibility_unknown the window is in fact visible, but since that cannot be asked it is
// destroyed as if hidden.
INSTANTIATE_TEST_SUITE_P(Table, Standby,
                         ::testing::Values(StandbyCase{"no_window", false, false, false, false},
                                           StandbyCase{"hidden", true, false, false, false},
                                           StandbyCase{"visible", true, true, false, true},
                                           StandbyCase{"visibility_unknown", true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a standby record there is nothing new to store, so the earlier not_ready check and its
// message stay, yet the hidden window is still destroyed.
TEST_F(LinkStatus, AStandbyWithoutARecordKeepsTheLastCheck) {
  record_quarro_check(state, QuarroLinkState::not_ready, "Quarro's page did not load.", std::nullopt);
  windows.add("quarro", kAppPage, false);

  record_standby(link, state, std::nullopt);

  EXPECT_FALSE(windows.exists("quarro"));
  EXPECT_EQ(last_check()->state, QuarroLinkState::not_ready);
  EXPECT_EQ(last_check()->message, "Quarro's page did not load.");
}

// ---- the sign-in notice

TEST_F(LinkStatus, TheNoticeNamesTheOtherCompanyOrAsksForASignIn) {
  // Both sessions share a title and differ in the text, so the person can tell a wrong company
  // from a missing sign-in.
  notify_quarro_sign_in(link, Session::wrong_org);
  notify_quarro_sign_in(link, Session::logged_out);

  EXPECT_EQ(link.notifications(),
            (std::vector<fakes::Shown>{
                {"Quarro needs you to sign in",
                 "Quarro on this computer is signed in to a different company, so Vantrelle cannot read its loads. "
                 "Right-click the Vantrelle icon by the clock, choose Open Quarro, and sign in to your company's "
                 "Quarro account."},
                {"Quarro needs you to sign in",
                 "Vantrelle cannot read loads from Quarro on this computer until someone signs in. Right-click the "
                 "Vantrelle icon by the clock, choose Open Quarro, and sign in."}}));
}

// A refused notification ends as one log line; the caller is not told.
TEST_F(LinkStatus, ANoticeThatCannotBeShownIsLogged) {
  link.refuse_notifications("no notification server");
  EXPECT_EQ(logged([&] { notify_quarro_sign_in(link, Session::logged_out); }),
            "[quarro] could not show a notification: no notification server\n");
}

// ---- the command

TEST_F(LinkStatus, WithoutRefreshNothingIsAskedAndTheTrayIsLeftAlone) {
  // The last argument asks for a refresh. Without it the status is built from what is already on
  // file.
  const QuarroStatus status = quarro_status(link, state, false);

  EXPECT_EQ(service.requests(), 0u);
  EXPECT_TRUE(link.tray_syncs().empty());
  EXPECT_EQ(status.state, QuarroLinkState::starting);
}

// Both refreshes reach the service, but only the change to being the reader sends a signal. Waking
// on each refresh would give the loop a needless round every time the status is asked for.
TEST_F(LinkStatus, BecomingTheReaderWakesTheLoopOnce) {
  service.always("jobs", 200, reader_answer());

  (void)quarro_status(link, state, true);
  EXPECT_TRUE(woken());
  const QuarroStatus again = quarro_status(link, state, true);
  EXPECT_FALSE(woken());

  EXPECT_EQ(service.seen("jobs").size(), 2u);
  EXPECT_EQ(again.linked, true);
}

// A standby answer leaves this computer with nothing to read, so there is no reason to start a
// round early.
TEST_F(LinkStatus, AStandbyAnswerDoesNotWakeTheLoop) {
  service.always("jobs", 200, standby_answer());
  (void)quarro_status(link, state, true);
  EXPECT_FALSE(woken());
}

struct OffCase {
  const char* name;
  // Whether the service still has to be told that this computer stopped reading.
  bool owed;
  bool want_wake;
};
void PrintTo(const OffCase& c, std::ostream* out) { *out << c.name; }
class RefreshWhileOff : public testing::ReadingFixture, public ::testing::WithParamInterface<OffCase> {};

// While reading is off, a refresh wakes the loop only so that it can send the release it still
// owes.
TEST_P(RefreshWhileOff, WakesTheLoopOnlyForAReleaseOwed) {
  link.set_quarro_enabled(false);
  // No server: the fetch itself sets nothing.
  link.set_server_url(std::nullopt);
  state.releaseOwed = GetParam().owed;

  (void)quarro_status(link, state, true);

  EXPECT_EQ(state.wake.wait_for(milliseconds(0)) == base::Wake::signalled, GetParam().want_wake);
}

INSTANTIATE_TEST_SUITE_P(Table, RefreshWhileOff,
                         ::testing::Values(OffCase{"release_owed", true, true}, OffCase{"nothing_owed", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 500 carries a message, which ends up in the log line. As no answer was recorded, the state
// stays starting and the link unknown, so the tray keeps its item.
TEST_F(LinkStatus, AFailedRefreshIsLoggedAndTheStatusStillAnswered) {
  service.always("jobs", 500, R"({"message":"down for maintenance"})");

  // Declared outside the lambda because logged returns only the captured text.
  QuarroStatus status;
  const std::string log = logged([&] { status = quarro_status(link, state, true); });

  EXPECT_EQ(log, "[quarro] The Vantrelle server answered 500 to the request for Quarro's jobs: down for maintenance\n");
  EXPECT_EQ(status.state, QuarroLinkState::starting);
  EXPECT_EQ(link.tray_syncs(), std::vector<bool>{true});
}

// Nobody being signed in is an ordinary state, not a failure, so unlike the 500 above it leaves no
// log line.
TEST_F(LinkStatus, ARefreshWithoutASignInIsSilent) {
  link.set_access_token(std::nullopt);
  EXPECT_EQ(logged([&] { (void)quarro_status(link, state, true); }), "");
}

}  // namespace

}  // namespace pommeray::bridge
