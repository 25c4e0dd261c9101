// The menu's check and its report: a notification while notifications are on, else a dialog;
// nothing more when the check found something new.
#include "alerts/check_report.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "alerts/fakes/fake_shell_link.h"
#include "base/fakes/fake_clock.h"
#include "tests/alerts/alerts_server.h"

namespace pommeray::alerts {

namespace {

using fakes::Shown;

const std::string kNotSignedIn = "Not signed in on this computer yet, so there is nothing to check.";

struct ReportCase {
  const char* name;
  bool notifications;
  bool signed_in;
  std::vector<std::string> answers;  // bodies of 200 answers, one a check
  std::vector<Shown> want_notifications;
  std::vector<Shown> want_messages;
};
void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

class MenuCheck : public ::testing::TestWithParam<ReportCase> {};

TEST_P(MenuCheck, ReportsWhenNothingIsNew) {
  const auto& c = GetParam();
  base::fakes::FakeClock clock;
  testing::AlertsServer server;
  fakes::FakeShellLink link(clock, platform::HttpClient::build());
  AlertsState state(clock);
  link.set_settings({c.notifications, 5});
  if (c.signed_in) {
    link.set_server_url(server.origin());
    link.set_access_token("t-1");
  }
  // The server takes its answers from the front of the list, so the first body goes to the first
  // check and the second to the second.
  for (const auto& body : c.answers) server.answer(200, body);

  // The signed-out cases list no answers; the lower bound of 1 still runs one check for them. With
  // two bodies the loop runs twice.
  for (std::size_t i = 0; i < std::max<std::size_t>(c.answers.size(), 1); ++i) check_alerts_and_report(link, state);

  EXPECT_EQ(link.notifications(), c.want_notifications);
  EXPECT_EQ(link.messages(), c.want_messages);
}

// Two alerts that differ in unit and type: a first check counts both as new, and the same body
// sent again brings nothing new.
const std::string kTwo = R"([{"unitNumber":"7","type":"a","message":"A"},{"unitNumber":"8","type":"b","message":"B"}])";

// In nothing_new_reports_the_count the first check shows two notifications and no report; the
// second knows both alerts already and adds the count as a third. With notifications off, new
// alerts bring no dialog either, because finding something new rules the report out.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuCheck,
    ::testing::Values(
        ReportCase{"new_alerts_no_report", true, true, {kTwo}, {{"Vantrelle — unit 7", "A"}, {"Vantrelle — unit 8", "B"}}, {}},
        ReportCase{"new_alerts_notifications_off_nothing_shown", false, true, {kTwo}, {}, {}},
        ReportCase{"nothing_new_reports_the_count",
                   true,
                   true,
                   {kTwo, kTwo},
                   {{"Vantrelle — unit 7", "A"}, {"Vantrelle — unit 8", "B"}, {"Vantrelle", "2 vehicles need attention."}},
                   {}},
        ReportCase{"nothing_listed", true, true, {"[]"}, {{"Vantrelle", "Nothing needs attention."}}, {}},
        ReportCase{"not_signed_in_dialog", false, false, {}, {}, {{"Vantrelle", kNotSignedIn}}},
        ReportCase{"not_signed_in_notification", true, false, {}, {{"Vantrelle", kNotSignedIn}}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(ReportCheck, AFailedNotificationIsLoggedWithoutADialog) {
  base::fakes::FakeClock clock;
  fakes::FakeShellLink link(clock, platform::HttpClient::build());
  // No settings are given, so the expected log line relies on the fake link starting with
  // notifications on.
  link.refuse_notifications("no notification service");
  ::testing::internal::CaptureStderr();
  // The result is built by hand, so no server is needed. The refused notification has to end in
  // the log line and not fall back to the dialog that serves when notifications are off.
  report_check(link, CheckResult{clock.wall_ms(), true, "Nothing needs attention.", 0, 0, true});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[alerts] could not show a notification: no notification service\n");
  EXPECT_TRUE(link.messages().empty());
}

}  // namespace
}  // namespace pommeray::alerts
