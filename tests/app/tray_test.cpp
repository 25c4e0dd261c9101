/*
 * Checks the tray icon by calling the tray functions and reading back what a fake icon received.
 * Tooltip, badge and menu changes reach the icon when run_main runs the posted work, so the tests
 * call it before they look. Clicks and menu picks go the other way: a test calls the on_event or
 * on_menu callback in the icon's spec, then looks at windows, dialogs, events and exit requests.
 * The shell flags record what the icon shows now, and the tests check that they change only
 * together with the icon.
 */
#include "app/tray.h"

#include <gtest/gtest.h>

#include <future>
#include <atomic>
#include <string>
#include <vector>

#include "alerts/state.h"
#include "app/badge_icon.h"
#include "app/window_rules.h"
#include "tests/app/shell_fixture.h"

namespace pommeray::app {
namespace {

using platform::TrayEvent;
using platform::TrayMenu;
using testing_support::plain_icon;
using testing_support::ShellTest;

class TrayIcon : public ShellTest {};

// Compared whole with the menu the icon was given, so the order, ids, texts and empty entries all
// count. A change to the real menu needs the same change here.
const TrayMenu kMenuWithoutQuarro = {
    {"tray.open", "Open Vantrelle"},
    {"tray.scan", "Scan a document…"},
    {"tray.scan-queue", "Scanned files on this computer"},
    {"tray.documents", "The compliance file"},
    {},
    {"tray.lock", "Lock Vantrelle"},
    {"tray.check-now", "Check for alerts now"},
    {"tray.settings", "Desktop app settings"},
    {},
    {"tray.quit", "Quit Vantrelle"},
};

TrayMenu menu_with_quarro() {
  TrayMenu menu = kMenuWithoutQuarro;
  // Index 4 is the first empty entry, so the new item lands right after "tray.documents" and
  // closes the first group.
  menu.insert(menu.begin() + 4, {"tray.open-quarro", "Open Quarro"});
  return menu;
}

TEST_F(TrayIcon, IsCreatedWithTheMenuTheSettingsAskFor) {
  struct Case {
    const char* name;
    bool quarro_enabled;
    TrayMenu menu;
  };
  // Both values of the setting run through the same steps, so the item is shown to follow the
  // setting and not a default.
  const Case cases[] = {{"reading off", false, kMenuWithoutQuarro}, {"reading on", true, menu_with_quarro()}};
  for (const auto& c : cases) {
    Settings s = settings();
    s.quarroEnabled = c.quarro_enabled;
    set_settings(state, s);
    // Drops the icon of the previous case, so that each case builds its own from the settings just
    // stored.
    shell().tray.reset();
    // An empty optional means success. On failure create_tray returns the error text instead, as
    // the next test shows.
    ASSERT_EQ(create_tray(app, state), std::nullopt) << c.name;
    EXPECT_EQ(tray.menu, c.menu) << c.name;
    // The flag must agree with the menu from the start, because sync_tray_menu is later expected
    // to leave a matching menu alone.
    EXPECT_EQ(shell_flags().quarroItemShown.load(), c.quarro_enabled) << c.name;
    EXPECT_EQ(tray.spec.id, "main");
    EXPECT_EQ(tray.spec.app_id, "com.pommeray.desktop");
    EXPECT_EQ(tray.spec.tooltip, "Vantrelle");
    EXPECT_EQ(tray.spec.icon, plain_icon());
  }
}

TEST_F(TrayIcon, AnIconThatCannotBeCreatedStopsTheStart) {
  // Given an error text, the fake factory fails with it. create_tray must hand that text on
  // unchanged and leave the tray pointer null.
  shell().make_tray = platform::fakes::fake_tray_factory(tray, "the session bus refused the item");
  EXPECT_EQ(create_tray(app, state), "the session bus refused the item");
  EXPECT_EQ(shell().tray, nullptr);
  // Refreshing an icon that is not there does nothing.
  refresh_tray(app, state);
  // Runs whatever the refresh may have posted, so that a use of the missing icon would show up
  // here.
  run_main();
}

// The steps pile up and nothing is taken back, so each new tooltip must win over the ones before
// it. The order therefore runs from the weakest message to the strongest: no check yet, last
// check, failed file, locked.
TEST_F(TrayIcon, TheTooltipFollowsTheStateOnTheMainThread) {
  create_the_tray();
  EXPECT_EQ(tray.tooltip, "Vantrelle");
  refresh_tray(app, state);
  EXPECT_EQ(tray.tooltip, "Vantrelle");  // nothing changes before the main thread runs it
  run_main();
  EXPECT_EQ(tray.tooltip, "Vantrelle — checking shortly");

  state.alerts.last.write(alerts::CheckResult{1, true, "No alerts right now.", 0, 0, true});
  refresh_tray(app, state);
  run_main();
  EXPECT_EQ(tray.tooltip, "Vantrelle — No alerts right now.");

  // The result of the last check is still stored, but one failed file outranks it.
  state.queue.stored.with([](scan::Stored& s) {
    s.items.push_back({});
    s.items.back().state = scan::ItemState::failed;
  });
  refresh_tray(app, state);
  run_main();
  EXPECT_EQ(tray.tooltip, "Vantrelle — 1 scanned file could not be sent.");

  // The failed file is still in the queue here, so this also shows that the lock hides it.
  state.lock.locked = true;
  refresh_tray(app, state);
  run_main();
  EXPECT_EQ(tray.tooltip, "Vantrelle — locked. Click to open it and enter the PIN.");
}

TEST_F(TrayIcon, TheBadgeIsDrawnOnceAndTakenOffWhenTheWindowIsShown) {
  create_the_tray();
  state.alerts.unseenAlerts = true;
  refresh_tray(app, state);
  // The second request comes before the main thread has run, and still only one icon change is
  // counted: a badge that is already on is not set again.
  refresh_tray(app, state);
  run_main();
  EXPECT_EQ(tray.icon, badge_icon(plain_icon()));
  EXPECT_EQ(tray.icon_changes, 1);
  EXPECT_TRUE(shell_flags().badgeShown);

  // Showing the window clears unseenAlerts. The icon itself changes only in the run_main that
  // follows, which brings the count from 1 to 2.
  show_main_window(app, state);
  run_main();
  EXPECT_EQ(tray.icon, plain_icon());
  EXPECT_EQ(tray.icon_changes, 2);
  EXPECT_FALSE(shell_flags().badgeShown);
}

TEST_F(TrayIcon, WithoutAWindowIconNoBadgeIsDrawn) {
  // The badge is drawn over the window icon, so without one there is nothing to draw on. The
  // tooltip must still be updated.
  shell().window_icon.reset();
  create_the_tray();
  state.alerts.unseenAlerts = true;
  refresh_tray(app, state);
  run_main();
  EXPECT_EQ(tray.icon_changes, 0);
  EXPECT_FALSE(shell_flags().badgeShown);
  EXPECT_EQ(tray.tooltip, "Vantrelle — checking shortly");
}

TEST_F(TrayIcon, AnIconChangeThatFailsIsTriedAgainNextTime) {
  create_the_tray();
  state.alerts.unseenAlerts = true;
  tray.refuse = "the tray host is busy";
  refresh_tray(app, state);
  run_main();
  // The flag may be set only once the icon has taken the change. Set too early, it would make the
  // next refresh believe the badge is there and skip it.
  EXPECT_FALSE(shell_flags().badgeShown);

  tray.refuse.reset();
  refresh_tray(app, state);
  run_main();
  EXPECT_TRUE(shell_flags().badgeShown);
  EXPECT_EQ(tray.icon, badge_icon(plain_icon()));
}

TEST_F(TrayIcon, TheQuarroItemFollowsTheBridgeAndIsRebuiltOnlyOnChange) {
  create_the_tray();  // quarroEnabled off: no item
  sync_tray_menu(app, state, false);
  run_main();
  EXPECT_EQ(tray.menu_changes, 0);

  sync_tray_menu(app, state, true);
  // Asking twice for the same state must send the menu once, hence the single change counted
  // below.
  sync_tray_menu(app, state, true);
  run_main();
  EXPECT_EQ(tray.menu_changes, 1);
  EXPECT_EQ(tray.menu, menu_with_quarro());
  EXPECT_TRUE(shell_flags().quarroItemShown);

  tray.refuse = "the menu could not be sent";
  sync_tray_menu(app, state, false);
  run_main();
  EXPECT_TRUE(shell_flags().quarroItemShown);  // kept, so the next call tries again
  tray.refuse.reset();
  sync_tray_menu(app, state, false);
  run_main();
  EXPECT_EQ(tray.menu, kMenuWithoutQuarro);
  EXPECT_FALSE(shell_flags().quarroItemShown);
}

TEST_F(TrayIcon, OnlyALeftClickShowsTheWindow) {
  struct Case {
    const char* name;
    TrayEvent event;
    bool shown;
  };
  const Case cases[] = {
      {"left click", {TrayEvent::Kind::click, TrayEvent::Button::left}, true},
      {"right click (the host opens the menu)", {TrayEvent::Kind::click, TrayEvent::Button::right}, false},
      {"middle click", {TrayEvent::Kind::click, TrayEvent::Button::middle}, false},
      {"scroll", {TrayEvent::Kind::scroll, TrayEvent::Button::middle}, false},
  };
  create_the_tray();
  for (const auto& c : cases) {
    // The window starts hidden again in each case. Otherwise the left click of the first case
    // would leave it visible for the others.
    windows.add("main", false);
    state.alerts.unseenAlerts = true;
    tray.spec.on_event(c.event);  // as the icon reports it
    EXPECT_EQ(main_visible(), c.shown) << c.name;
    // Showing the window marks the alerts as seen, so the flag survives exactly where the window
    // stayed hidden.
    EXPECT_EQ(state.alerts.unseenAlerts.load(), !c.shown) << c.name;
  }
}

// What one menu item leaves behind: window visibility, events sent, the route left for the page,
// dialog titles and exit status codes. Empty fields are checked too, so an item may have no side
// effects beyond its row.
struct MenuCase {
  const char* id;
  bool shown;
  std::vector<std::string> events;
  std::optional<std::string> route;
  std::vector<std::string> dialog_titles;
  std::vector<int> exit_requests;
};

class TrayMenuItems : public ShellTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(TrayMenuItems, DoWhatTheyName) {
  const auto& c = GetParam();
  create_the_tray();
  tray.spec.on_menu(c.id);
  EXPECT_EQ(main_visible(), c.shown);
  EXPECT_EQ(event_names(), c.events);
  EXPECT_EQ(take_pending_route(state), c.route);
  std::vector<std::string> titles;
  for (const auto& m : dialogs.messages) titles.push_back(m.title);
  EXPECT_EQ(titles, c.dialog_titles);
  EXPECT_EQ(app.exit_requests(), c.exit_requests);
}

// Locking without a PIN opens the settings route and explains itself in a dialog. An unknown id
// must do nothing. The scan, check and Quarro items replace shell actions and have their own tests
// below.
INSTANTIATE_TEST_SUITE_P(
    Table, TrayMenuItems,
    ::testing::Values(MenuCase{"tray.open", true, {}, std::nullopt, {}, {}},
                      MenuCase{"tray.scan-queue", true, {"menu://open-route"}, "/desktop/scanner", {}, {}},
                      MenuCase{"tray.documents", true, {"menu://open-route"}, "/documents", {}, {}},
                      MenuCase{"tray.settings", true, {"menu://open-route"}, "/desktop", {}, {}},
                      MenuCase{"tray.lock", true, {"menu://open-route"}, "/desktop", {"No PIN yet"}, {}},
                      MenuCase{"tray.quit", false, {}, std::nullopt, {}, {0}},
                      MenuCase{"tray.unknown", false, {}, std::nullopt, {}, {}}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in parameter names, so
      // "tray.scan-queue" becomes "tray_scan_queue".
      std::string name = info.param.id;
      for (char& ch : name) if (ch == '.' || ch == '-') ch = '_';
      return name;
    });

TEST_F(TrayIcon, ScanWhileLockedShowsOnlyTheLockedMessage) {
  create_the_tray();
  // Atomic because the launcher runs on another thread than the one that reads the count.
  std::atomic<int> launched{0};
  shell().actions.launch_scanner = [&](platform::AppHandle&) {
    ++launched;
    return scan::StartScanReply{true, "The scanner is open."};
  };
  state.lock.locked = true;
  // The refusal comes within this call, before any launch, so no run of the main thread is needed.
  tray.spec.on_menu("tray.scan");
  EXPECT_EQ(launched, 0);
  ASSERT_EQ(dialogs.messages.size(), 1U);
  EXPECT_EQ(dialogs.messages[0], (platform::fakes::FakeDialogs::Message{
                                     "Vantrelle is locked", "Open the window and enter this computer's PIN first."}));
  EXPECT_FALSE(main_visible());

  state.lock.locked = false;
  tray.spec.on_menu("tray.scan");
  run_main_once_posted();  // the scanner starts off the main thread, which then shows the answer
  EXPECT_EQ(launched, 1);
  // The locked message from the first half is still in the list, so the new one is the last.
  EXPECT_EQ(dialogs.messages.back(), (platform::fakes::FakeDialogs::Message{"Scan a document", "The scanner is open."}));
}

TEST_F(TrayIcon, CheckNowAndQuarroRunTheirSubsystemsActions) {
  create_the_tray();
  // Carries the thread's id and also signals that the action ran. A second call would throw, since
  // a promise can be set only once.
  std::promise<std::thread::id> checked;
  int quarro = 0;
  shell().actions.check_alerts_and_report = [&](platform::AppHandle&, AppState&) {
    checked.set_value(std::this_thread::get_id());
  };
  shell().actions.spawn_open_quarro_window = [&](platform::AppHandle&, AppState&) { ++quarro; };
  tray.spec.on_menu("tray.check-now");
  auto done = checked.get_future();
  // The limit matters only on failure. Without this check, get() would block forever if the action
  // never ran.
  ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_NE(done.get(), std::this_thread::get_id());  // a task, not the main thread
  tray.spec.on_menu("tray.open-quarro");
  // Counted without waiting: this hook is called within on_menu itself.
  EXPECT_EQ(quarro, 1);
}

}  // namespace
}  // namespace pommeray::app
