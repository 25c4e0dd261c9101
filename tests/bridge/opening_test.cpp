// Opening the Quarro window by the command and by the tray: the refusals and their texts, a
// window found again, the address known or fetched, and two openings at once.
#include "bridge/opening.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bridge/requests.h"
#include "tests/bridge/reading/reading_fixture.h"

namespace pommeray::bridge {

namespace {

using testing::kAppPage;
using testing::reader_answer;

// The order matters to these tests: a window is unminimised and shown before it takes the focus.
const std::vector<std::string> kToFront{"unminimise quarro", "show quarro", "focus quarro"};

// For a window that did not exist: it is created at the address first and then goes through the
// same three steps as one found again.
std::vector<std::string> created_then_front(const std::string& address) {
  std::vector<std::string> ops{"create quarro " + address};
  ops.insert(ops.end(), kToFront.begin(), kToFront.end());
  return ops;
}

class Opening : public testing::ReadingFixture {};

// One reason not to open the window, checked for the command and for the tray in the same run.
struct RefusalCase {
  const char* name;
  // Runs inside the test because the fixture does not exist yet when the table is built. It takes
  // the shared base fixture, which is enough to reach the link, the windows and the service.
  std::function<void(testing::ReadingFixture&)> arrange;
  std::string want;
  std::size_t want_requests;  // jobs requests of both ways together
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusal : public testing::ReadingFixture, public ::testing::WithParamInterface<RefusalCase> {};

// The command returns the sentence to its caller, while the tray task, which has no caller to
// answer, shows it in a message. Exactly one message is expected, so the command must not show one
// too.
TEST_P(Refusal, IsTheSameSentenceBothWays) {
  const auto& c = GetParam();
  c.arrange(*this);
  // Some rows add a window while arranging, so the check compares with this copy instead of
  // expecting an empty list.
  const auto operations_before = windows.operations();

  const auto answered = open_quarro(link, state);
  open_quarro_window_task(link, state);

  ASSERT_TRUE(std::holds_alternative<std::string>(answered));
  EXPECT_EQ(std::get<std::string>(answered), c.want);
  EXPECT_EQ(link.messages(), (std::vector<fakes::Shown>{{"Quarro", c.want}}));
  EXPECT_EQ(service.seen("jobs").size(), c.want_requests);
  // A refusal must leave the windows as they were, also where one was already open.
  EXPECT_EQ(windows.operations(), operations_before);
  EXPECT_EQ(link.changed_events(), 0);
}

// A count of 2 means that each way asked the service for itself, so a failed or refused answer is
// not kept for the next opening. Rows with 0 are refused before a request is sent.
INSTANTIATE_TEST_SUITE_P(
    Table, Refusal,
    ::testing::Values(
        RefusalCase{"locked_even_with_a_window",
                    [](testing::ReadingFixture& f) {
                      // The window is there and the refusal still comes, so the lock must be
                      // checked before an existing window is looked for.
                      f.link.set_locked(true);
                      f.windows.add("quarro", kAppPage, false);
                    },
                    "Vantrelle is locked on this computer. Enter the PIN first.", 0},
        RefusalCase{"reading_off_even_with_a_window",
                    [](testing::ReadingFixture& f) {
                      // As with the lock, the switch is checked before the existing window is
                      // brought back.
                      f.link.set_quarro_enabled(false);
                      f.windows.add("quarro", kAppPage, false);
                    },
                    "Turn on “Read loads from Quarro on this computer” first, on the desktop app's settings page.", 0},
        RefusalCase{"not_set_up",
                    [](testing::ReadingFixture& f) { f.service.always("jobs", 200, R"({"enabled":false})"); },
                    "Quarro is not set up for this company.", 2},
        RefusalCase{"nobody_signed_in", [](testing::ReadingFixture& f) { f.link.set_access_token(std::nullopt); },
                    "Sign in to Vantrelle on this computer first.", 0},
        RefusalCase{"service_fails",
                    [](testing::ReadingFixture& f) { f.service.always("jobs", 503, R"({"message":"try later"})"); },
                    "The Vantrelle server answered 503 to the request for Quarro's jobs: try later", 2},
        RefusalCase{"address_elsewhere",
                    [](testing::ReadingFixture& f) {
                      // The answer is enabled and well formed, so the host of the address is the
                      // only thing left to refuse.
                      f.service.always(
                          "jobs", 200, R"({"enabled":true,"orgSlug":"acme","appUrl":"https://evil.example.com/"})");
                    },
                    "The server asked for Quarro at an address that is not app.quarro.com, so nothing was opened.",
                    2},
        RefusalCase{"window_cannot_be_made",
                    [](testing::ReadingFixture& f) {
                      // The answer is good here, so the failure comes from creating the window.
                      f.service.always("jobs", 200, reader_answer());
                      f.windows.fail("create", "no display");
                    },
                    // The first way's answer leaves the address known, so the second asks nothing.
                    "Could not open the Quarro window: no display", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The refused opening still records what the service said: linked becomes false and no longer
// unknown.
TEST_F(Opening, NotSetUpLeavesTheStatusUnlinked) {
  service.always("jobs", 200, R"({"enabled":false})");
  (void)open_quarro(link, state);
  EXPECT_EQ(current_quarro_status(link, state).linked, false);
}

// The failing unminimise is passed over and leaves no entry in the operations, so only show and
// focus remain. The window keeps the page it was on, loads/7, and is not sent back to the start
// address.
TEST_F(Opening, AHiddenWindowComesBackWithItsPageAndNothingIsAsked) {
  windows.add("quarro", "https://app.quarro.com/acme/loads/7", false);
  windows.fail("unminimise", "it was not minimised");

  const auto answered = open_quarro(link, state);

  ASSERT_TRUE(std::holds_alternative<QuarroStatus>(answered));
  EXPECT_TRUE(std::get<QuarroStatus>(answered).windowOpen);
  EXPECT_TRUE(std::get<QuarroStatus>(answered).windowVisible);
  EXPECT_EQ(windows.operations(), (std::vector<std::string>{"show quarro", "focus quarro"}));
  EXPECT_EQ(windows.window("quarro")->address, "https://app.quarro.com/acme/loads/7");
  EXPECT_EQ(service.requests(), 0u);
  EXPECT_EQ(link.changed_events(), 1);
}

// The one jobs request seen is the fetch made here in advance; the opening itself adds none.
TEST_F(Opening, AKnownAddressOpensTheWindowWithoutAskingTheService) {
  service.always("jobs", 200, reader_answer());
  ASSERT_TRUE(std::holds_alternative<JobsAnswer>(fetch_quarro_jobs(link, state)));

  open_quarro_window_task(link, state);

  EXPECT_EQ(service.seen("jobs").size(), 1u);
  EXPECT_EQ(windows.operations(), created_then_front(kAppPage));
  EXPECT_TRUE(link.messages().empty());
  EXPECT_EQ(link.changed_events(), 1);
}

// With no address on file the opening fetches it, and that same answer also makes the returned
// status linked.
TEST_F(Opening, OnAFreshStartTheServiceIsAskedOnceForTheAddress) {
  service.always("jobs", 200, reader_answer());

  const auto answered = open_quarro(link, state);

  ASSERT_TRUE(std::holds_alternative<QuarroStatus>(answered));
  EXPECT_EQ(service.seen("jobs").size(), 1u);
  EXPECT_EQ(windows.operations(), created_then_front(kAppPage));
  EXPECT_EQ(std::get<QuarroStatus>(answered).linked, true);
  EXPECT_TRUE(std::get<QuarroStatus>(answered).windowVisible);
}

// The first opening is held inside the create call while the second starts. Whether the second
// arrives before or after the release, it must find the first one's window. Both succeed, and each
// tells the pages of a change, hence two events for one window.
TEST_F(Opening, TwoOpeningsAtOnceMakeOneWindow) {
  service.always("jobs", 200, reader_answer());
  ASSERT_TRUE(std::holds_alternative<JobsAnswer>(fetch_quarro_jobs(link, state)));
  windows.hold_create();

  auto first = std::async(std::launch::async, [&] { return open_quarro_window(link, state); });
  // Makes sure that the first opening is inside the create call before the second begins.
  ASSERT_TRUE(windows.await_create_calls(1));
  auto second = std::async(std::launch::async, [&] { return open_quarro_window(link, state); });
  windows.release_create();

  EXPECT_EQ(first.get(), std::nullopt);
  EXPECT_EQ(second.get(), std::nullopt);
  EXPECT_EQ(windows.create_calls(), 1);
  EXPECT_EQ(link.changed_events(), 2);
}

}  // namespace

}  // namespace pommeray::bridge
