/*
 * Checks that the setup step shows the main window once, and that each launch handed over
 * afterwards shows it again and writes its arguments to stderr.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/credentials.h"
#include "app/setup.h"
#include "app/state.h"
#include "base/fakes/fake_clock.h"
#include "platform/fakes/fake_app.h"
#include "platform/fakes/fake_secret_store.h"

namespace pommeray::app {
namespace {

TEST(SetupTest, TheMainWindowIsShownByTheSetupAndByEveryLaterLaunch) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> later_launches;  // each one's command line
    // A running total that includes the setup's own showing: two later launches expect 1 + 2 = 3.
    int shown;
    // The program name is left out and the rest joined by spaces, so a bare launch still logs a
    // line with nothing after the colon.
    std::string log;
  };
  const Case cases[] = {
      {"the setup step alone", {}, 1, ""},
      {"one later launch", {{"pommeray", "--autostart"}}, 2,
       "[window] another launch handed over its arguments: --autostart\n"},
      {"two later launches", {{"pommeray"}, {"pommeray", "a", "b"}}, 3,
       "[window] another launch handed over its arguments: \n"
       "[window] another launch handed over its arguments: a b\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::fakes::FakeSecretStore store;
    ScopedSecretStore use(store);
    base::fakes::FakeClock clock;
    AppState state(platform::HttpClient::build(), clock);
    platform::fakes::FakeApp app("com.pommeray.desktop");
    LaunchOptions launch;

    EXPECT_EQ(setup_app(app, state, launch), std::nullopt);
    credentials_sequence().flush();  // its reads hold the state
    EXPECT_EQ(app.main_window_shown(), 1);
    EXPECT_EQ(app_identifier(), "com.pommeray.desktop");

    ::testing::internal::CaptureStderr();
    // Capturing starts only after setup has finished, so the comparison sees just what the handler
    // writes.
    for (const auto& line : c.later_launches) {
      // The pointers borrow from the strings in the table, which outlive the call; the cast only
      // satisfies the argv-style parameter.
      std::vector<char*> argv;
      for (const auto& arg : line) argv.push_back(const_cast<char*>(arg.c_str()));
      on_second_instance(app, state, static_cast<int>(argv.size()), argv.data(), "/");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.log);
    EXPECT_EQ(app.main_window_shown(), c.shown);
    EXPECT_EQ(app.windows_created(), 0);  // run_app creates them, before the setup step
  }
}

}  // namespace
}  // namespace pommeray::app
