/*
 * Checks when the main window is shown, hidden, minimised or closed. The tests call the rules
 * directly and read the results from the fake windows, the dialogs, the events and the exit
 * requests. Showing the window also clears the unseen alerts, but the badge goes only when the
 * posted work runs. Closing depends on the window's label, the settings, the quitting flag and
 * whether a tray icon can really be seen.
 */
#include "app/window_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/shell_fixture.h"

namespace pommeray::app {
namespace {

using testing_support::ShellTest;

class WindowRules : public ShellTest {};

// The window stays hidden only when both hold: the setting is on and one argument is exactly
// "--autostart". Its position does not matter, and "--autostart=yes" does not count.
TEST_F(WindowRules, StartAndSecondLaunchShowTheWindowUnlessStartedAtLoginMinimised) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool start_minimised;
    bool shown;
  };
  const Case cases[] = {
      {"at login, minimised", {"--autostart"}, true, false},
      {"at login, not minimised", {"--autostart"}, false, true},
      {"by hand, minimised", {}, true, true},
      {"by hand with other arguments", {"--verbose"}, true, true},
      {"at login among other arguments", {"--verbose", "--autostart"}, true, false},
      {"not exactly the argument", {"--autostart=yes"}, true, true},
  };
  using Rule = void (*)(platform::AppHandle&, AppState&, const std::vector<std::string>&);
  // Both rules take the same arguments and must agree on every case, so they share one table.
  const std::pair<const char*, Rule> rules[] = {{"start", apply_start_visibility}, {"second launch", on_second_instance}};
  for (const auto& [rule_name, rule] : rules) {
    for (const auto& c : cases) {
      // Hidden again before each case, or a window shown earlier would make the next case pass by
      // itself.
      windows.add("main", false);
      Settings s = settings();
      s.startMinimised = c.start_minimised;
      set_settings(state, s);
      rule(app, state, c.args);
      EXPECT_EQ(main_visible(), c.shown) << rule_name << ": " << c.name;
    }
  }
}

TEST_F(WindowRules, ShowingTheWindowClearsTheUnseenAlertsAndTheBadge) {
  create_the_tray();
  state.alerts.unseenAlerts = true;
  refresh_tray(app, state);
  run_main();
  // Makes sure the badge is really on. Otherwise finding it gone at the end would prove nothing.
  ASSERT_TRUE(shell_flags().badgeShown);

  show_main_window(app, state);
  EXPECT_TRUE(main_visible());
  // The flag is cleared within the call, while the badge waits for run_main.
  EXPECT_FALSE(state.alerts.unseenAlerts);
  run_main();
  EXPECT_FALSE(shell_flags().badgeShown);
  EXPECT_EQ(tray.icon, testing_support::plain_icon());
}

TEST_F(WindowRules, WithoutAMainWindowNothingHappensAtAll) {
  windows.remove("main");
  state.alerts.unseenAlerts = true;
  show_main_window(app, state);
  // Nobody has seen the alerts, so they must stay marked as unseen.
  EXPECT_TRUE(state.alerts.unseenAlerts);
  EXPECT_EQ(app.run_posted(), 0U);  // not even a tray refresh
}

TEST_F(WindowRules, NavigatingShowsTheWindowKeepsTheRouteAndAnnouncesIt) {
  navigate_to_route(app, state, "/documents/batches");
  EXPECT_TRUE(main_visible());
  ASSERT_EQ(app.events().size(), 1U);
  EXPECT_EQ(app.events()[0].first, "menu://open-route");
  EXPECT_EQ(app.events()[0].second, Json("/documents/batches"));
  // The route is kept as well as announced, so a page that missed the event can still fetch it.
  EXPECT_EQ(take_pending_route(state), "/documents/batches");

  // A route the page did not take is replaced by the next one.
  navigate_to_route(app, state, "/desktop");
  navigate_to_route(app, state, "/desktop/scanner");
  // There is room for one route only: "/desktop" is overwritten and never delivered.
  EXPECT_EQ(take_pending_route(state), "/desktop/scanner");
}

TEST_F(WindowRules, QuittingSetsTheFlagAndEndsWithStatusZero) {
  quit_program(app);
  // With this flag set, later close requests are let through instead of being turned into a hide.
  // The quitting cases below show this.
  EXPECT_TRUE(shell_flags().quitting);
  EXPECT_EQ(app.exit_requests(), std::vector<int>{0});
}

// One close request: the situation first, then the result. When goes_ahead is false the close is
// cancelled, and operations names what happened to the window instead.
struct CloseCase {
  const char* name;
  const char* label;
  bool keep_running_in_tray;
  bool explained;
  bool quarro_window;
  bool quitting;
  bool tray_shown_by_host;  // false: no tray host shows the icon
  // Expected:
  bool goes_ahead;
  std::vector<std::string> operations;
  bool dialog;
  bool explained_after;
  std::vector<int> exit_requests;
  bool quitting_after;
};

class CloseRules : public ShellTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRules, DecideWhatClosingDoes) {
  const auto& c = GetParam();
  create_the_tray();
  tray.shown_by_host = c.tray_shown_by_host;
  windows.add("main", true);
  // Present but hidden, as it is after the user has closed it.
  if (c.quarro_window) windows.add("quarro", false);
  Settings s = settings();
  s.keepRunningInTray = c.keep_running_in_tray;
  s.closeToTrayExplained = c.explained;
  set_settings(state, s);
  // Set on every run, so the value afterwards shows whether the close itself started quitting.
  shell_flags().quitting = c.quitting;

  EXPECT_EQ(handle_window_close(app, state, c.label), c.goes_ahead);
  EXPECT_EQ(windows.operations(), c.operations);
  // The explanation and its stored flag are checked apart, because a later close leaves the flag
  // set without showing a dialog.
  EXPECT_EQ(dialogs.messages.size(), c.dialog ? 1U : 0U);
  if (c.dialog) {
    EXPECT_EQ(dialogs.messages[0].title, "Vantrelle is still running");
    EXPECT_EQ(dialogs.messages[0].text, kStillRunningText);
  }
  EXPECT_EQ(settings().closeToTrayExplained, c.explained_after);
  EXPECT_EQ(app.exit_requests(), c.exit_requests);
  EXPECT_EQ(shell_flags().quitting.load(), c.quitting_after);
}

// Without the tray, a hidden Quarro window would still be there after the main one closes, so the
// program is ended with status 0. Without that window the close is enough and no exit is
// requested. When no host shows the icon, the window is minimised and the explanation is saved for
// a close that really hides it.
INSTANTIATE_TEST_SUITE_P(
    Table, CloseRules,
    ::testing::Values(
        CloseCase{"tray_first_close_hides_and_explains", "main", true, false, false, false, true,
                  false, {"hide main"}, true, true, {}, false},
        CloseCase{"tray_later_close_only_hides", "main", true, true, false, false, true,
                  false, {"hide main"}, false, true, {}, false},
        CloseCase{"tray_without_a_host_minimises", "main", true, false, false, false, false,
                  false, {"minimise main"}, false, false, {}, false},
        CloseCase{"no_tray_with_quarro_ends_at_once", "main", false, false, true, false, true,
                  true, {}, false, false, {0}, true},
        CloseCase{"no_tray_without_quarro_lets_the_close_end_it", "main", false, false, false, false, true,
                  true, {}, false, false, {}, false},
        CloseCase{"quitting_lets_every_close_pass", "main", true, false, true, true, true,
                  true, {}, false, false, {}, true},
        CloseCase{"quitting_lets_quarro_close_too", "quarro", true, false, true, true, true,
                  true, {}, false, false, {}, true},
        CloseCase{"quarro_is_only_hidden", "quarro", true, false, true, false, true,
                  false, {"hide quarro"}, false, false, {}, false},
        CloseCase{"quarro_is_only_hidden_without_tray_too", "quarro", false, false, true, false, true,
                  false, {"hide quarro"}, false, false, {}, false},
        CloseCase{"other_windows_close", "popup-1", true, false, false, false, true,
                  true, {}, false, false, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowRules, OnlyTheFirstCloseToTheTrayExplains) {
  create_the_tray();
  windows.add("main", true);
  EXPECT_FALSE(handle_window_close(app, state, "main"));
  // The first close hid the window, so it is shown again to make the second close a real one.
  windows.show("main");
  EXPECT_FALSE(handle_window_close(app, state, "main"));
  // The first close stored that it had explained itself, so the second adds no dialog.
  EXPECT_EQ(dialogs.messages.size(), 1U);
  EXPECT_FALSE(main_visible());
}

TEST_F(WindowRules, WithoutATrayIconClosingMinimises) {
  // create_tray never ran: no icon to click.
  windows.add("main", true);
  EXPECT_FALSE(handle_window_close(app, state, "main"));
  EXPECT_EQ(windows.operations(), std::vector<std::string>{"minimise main"});
  // A minimised window still counts as visible, and so the user can get back to it without an
  // icon.
  EXPECT_TRUE(main_visible());
}

}  // namespace
}  // namespace pommeray::app
