/*
 * Chooses menu items by id through handle_app_menu and checks what the fakes saw: window
 * operations, events, dialogs, exit requests and the route left for the page. Zoom steps and
 * simple items run from tables; quitting, locking, scanning and the server dialogs have tests of
 * their own. Results that come by way of another thread or a posted task need a push first:
 * run_main after locking, the credentials sequence flushed before run_main for the server dialogs,
 * run_main_once_posted for the scanner.
 */
#include "app/app_menu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/credentials.h"
#include "app/menu_actions.h"
#include "app/window_rules.h"
#include "platform/fakes/fake_secret_store.h"
#include "tests/app/shell_fixture.h"

namespace pommeray::app {
namespace {

using platform::fakes::FakeDialogs;
using testing_support::ShellTest;

class WindowMenu : public ShellTest {
 protected:
  void choose(std::string_view id) { handle_app_menu(app, state, id); }
};

struct ZoomCase {
  const char* name;
  double start;
  const char* id;
  double expected;
};

// WindowMenu already brings in ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second copy of that base.
class Zoom : public WindowMenu, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(Zoom, StaysWithinHalfAndThreeTimes) {
  const auto& c = GetParam();
  set_zoom(state, c.start);
  choose(c.id);
  EXPECT_DOUBLE_EQ(get_zoom(state), c.expected);
  // The stored factor and the one on the window are separate values, and a step has to move them
  // together.
  EXPECT_DOUBLE_EQ(windows.window("main")->zoom, c.expected);
}

// A step is 0.1 and the result is cut to 0.5–3.0: 2.95 would give 3.05 and becomes 3.0, 0.55 would
// give 0.45 and becomes 0.5.
INSTANTIATE_TEST_SUITE_P(Table, Zoom,
                         ::testing::Values(ZoomCase{"in_from_one", 1.0, "view.zoom-in", 1.1},
                                           ZoomCase{"in_at_2_95_reaches_three", 2.95, "view.zoom-in", 3.0},
                                           ZoomCase{"in_at_three_stays", 3.0, "view.zoom-in", 3.0},
                                           ZoomCase{"out_from_one", 1.0, "view.zoom-out", 0.9},
                                           ZoomCase{"out_at_0_55_reaches_half", 0.55, "view.zoom-out", 0.5},
                                           ZoomCase{"out_at_half_stays", 0.5, "view.zoom-out", 0.5},
                                           ZoomCase{"actual_size_from_large", 2.4, "view.zoom-reset", 1.0},
                                           ZoomCase{"actual_size_from_small", 0.5, "view.zoom-reset", 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Thirty steps overshoot both ways: 1.0 to 3.0 takes 20 and 3.0 to 0.5 takes 25.
TEST_F(WindowMenu, RepeatedZoomStepsStopAtTheLimits) {
  for (int i = 0; i < 30; ++i) choose("view.zoom-in");
  EXPECT_DOUBLE_EQ(get_zoom(state), 3.0);
  for (int i = 0; i < 30; ++i) choose("view.zoom-out");
  EXPECT_DOUBLE_EQ(get_zoom(state), 0.5);
}

TEST_F(WindowMenu, AZoomThatCannotBeSetKeepsTheLastFactorApplied) {
  choose("view.zoom-in");
  windows.refuse_zoom();
  choose("view.zoom-in");
  EXPECT_DOUBLE_EQ(get_zoom(state), 1.1);
  windows.refuse_zoom(false);
  // The refused step must not be remembered: from 1.1 this one gives 1.2, where a counted refusal
  // would give 1.3.
  choose("view.zoom-in");
  EXPECT_DOUBLE_EQ(get_zoom(state), 1.2);
}

TEST_F(WindowMenu, WithoutAMainWindowViewItemsDoNothing) {
  windows.remove("main");
  for (const char* id : {"view.zoom-in", "view.zoom-out", "view.zoom-reset", "view.reload"}) choose(id);
  EXPECT_DOUBLE_EQ(get_zoom(state), 1.0);
  EXPECT_TRUE(windows.operations().empty());
}

struct ItemCase {
  const char* id;
  std::vector<std::string> operations;
  std::vector<std::string> events;
  std::optional<std::string> route;
};

class MenuItems : public WindowMenu, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(MenuItems, DoWhatTheyName) {
  const auto& c = GetParam();
  choose(c.id);
  EXPECT_EQ(windows.operations(), c.operations);
  EXPECT_EQ(event_names(), c.events);
  // Taken from the state as well as seen as an event: the items that open a page leave the route
  // there for collection.
  EXPECT_EQ(take_pending_route(state), c.route);
  EXPECT_TRUE(app.exit_requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuItems,
    ::testing::Values(
        // The maintenance file is only an event: the window is not even shown.
        ItemCase{"file.save-maintenance-file", {}, {"menu://save-maintenance-file"}, std::nullopt},
        ItemCase{"file.desktop-settings", {"show main"}, {"menu://open-route"}, "/desktop"},
        ItemCase{"scan.queue", {"show main"}, {"menu://open-route"}, "/desktop/scanner"},
        ItemCase{"scan.folder", {"show main"}, {"menu://open-route"}, "/desktop/scanner"},  // no folder set
        ItemCase{"documents.all", {"show main"}, {"menu://open-route"}, "/documents"},
        ItemCase{"documents.batches", {"show main"}, {"menu://open-route"}, "/documents/batches"},
        ItemCase{"view.reload", {"reload main"}, {}, std::nullopt},
        ItemCase{"full-screen", {}, {}, std::nullopt},  // the predefined item never comes here
        ItemCase{"file.unknown", {}, {}, std::nullopt}),
    [](const auto& info) {
      // googletest allows only letters, digits and underscores in these names, so scan.folder
      // becomes scan_folder.
      std::string name = info.param.id;
      for (char& ch : name) if (ch == '.' || ch == '-') ch = '_';
      return name;
    });

TEST_F(WindowMenu, QuitEndsTheProgramEvenWhileKeptInTheTray) {
  // Guards the premise: with this setting off, quitting would prove nothing about the tray.
  ASSERT_TRUE(settings().keepRunningInTray);
  choose("file.quit");
  EXPECT_TRUE(shell_flags().quitting);
  EXPECT_EQ(app.exit_requests(), std::vector<int>{0});
  // From now on every close request passes.
  EXPECT_TRUE(handle_window_close(app, state, "main"));
}

TEST_F(WindowMenu, LockWithoutAPinOpensTheSettingsAndExplains) {
  choose("file.lock");
  EXPECT_FALSE(state.lock.locked);
  EXPECT_EQ(take_pending_route(state), "/desktop");
  // Stops the test here if no dialog came, since the next lines index the first one.
  ASSERT_EQ(dialogs.messages.size(), 1U);
  EXPECT_EQ(dialogs.messages[0].title, "No PIN yet");
  EXPECT_EQ(dialogs.messages[0].text,
            "Choose a PIN for this computer first — it is under “Locking this computer” on the settings page that has "
            "just opened.");
}

TEST_F(WindowMenu, LockWithAPinShowsTheHiddenWindowThenLocks) {
  create_the_tray();
  state.lock.hasPin = true;
  choose("file.lock");
  EXPECT_EQ(windows.operations(), std::vector<std::string>{"show main"});
  EXPECT_TRUE(state.lock.locked);
  EXPECT_EQ(event_names(), std::vector<std::string>{"lock://locked"});
  EXPECT_TRUE(dialogs.messages.empty());
  // The tooltip changes in a task posted to the main thread, so it is read after that has run.
  run_main();
  EXPECT_EQ(tray.tooltip, "Vantrelle — locked. Click to open it and enter the PIN.");

  choose("file.lock");  // already locked: no second event
  EXPECT_EQ(event_names(), std::vector<std::string>{"lock://locked"});
}

TEST_F(WindowMenu, ScanningAndTheScanFolderWaitForThePin) {
  // Atomic because the scanner action runs on a thread other than the one that reads them.
  std::atomic<int> launched{0};
  std::atomic<bool> launched_on_main{false};
  const std::thread::id main_thread = std::this_thread::get_id();
  std::vector<std::string> opened;
  shell().actions.launch_scanner = [&](platform::AppHandle&) {
    ++launched;
    launched_on_main = std::this_thread::get_id() == main_thread;
    return scan::StartScanReply{false, "The scanner would not start."};
  };
  shell().actions.open_scan_folder_path = [&](platform::AppHandle&, const std::string& folder, FolderOpened done) {
    opened.push_back(folder);
    done("/scans is not there any more.");
  };
  Settings s = settings();
  s.scanFolder = "/scans";
  set_settings(state, s);

  // While locked, neither action may run, and each choice gives the same dialog without showing
  // the window.
  state.lock.locked = true;
  choose("scan.start");
  choose("scan.folder");
  EXPECT_EQ(launched, 0);
  EXPECT_TRUE(opened.empty());
  const FakeDialogs::Message locked{"Vantrelle is locked", "Open the window and enter this computer's PIN first."};
  EXPECT_EQ(dialogs.messages, (std::vector<FakeDialogs::Message>{locked, locked}));
  EXPECT_TRUE(windows.operations().empty());

  state.lock.locked = false;
  dialogs.messages.clear();
  // The folder comes first because its action here answers at once; its dialog therefore precedes
  // the scanner's, whose answer arrives from the other thread.
  choose("scan.folder");
  EXPECT_EQ(opened, std::vector<std::string>{"/scans"});
  choose("scan.start");
  // Starting the scanner searches PATH and forks: not on the window's thread, which shows
  // the answer once it is back.
  run_main_once_posted();
  EXPECT_EQ(launched, 1);
  EXPECT_FALSE(launched_on_main);
  EXPECT_EQ(dialogs.messages, (std::vector<FakeDialogs::Message>{
                                  {"The scan folder", "/scans is not there any more."},
                                  {"Scan a document", "The scanner would not start."}}));
}

TEST_F(WindowMenu, ItemsOfSubsystemsNotThereYetDoNothing) {
  for (const char* id : {"scan.start", "file.check-alerts", "file.open-downloads"}) choose(id);
  Settings s = settings();
  // With no folder set, scan.folder would open the scanner page instead, as the table above shows,
  // and the absent action would not be reached.
  s.scanFolder = "/scans";
  set_settings(state, s);
  choose("scan.folder");
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(windows.operations().empty());
  EXPECT_TRUE(app.events().empty());
}

TEST_F(WindowMenu, TheServerDialogsReadTheStoreEachTime) {
  platform::fakes::FakeSecretStore store;
  // Declared after the store, so it is undone while the store still exists.
  ScopedSecretStore scoped(store);
  store.put(std::string(kDefaultAppIdentifier), "server_url", "https://fleet.example");

  // The store is read on the credentials sequence and the dialog follows on the main thread, so
  // the two are drained in that order.
  auto shown = [&] {
    credentials_sequence().flush();
    run_main();
    return dialogs.messages.back();
  };
  choose("help.server-url");
  EXPECT_EQ(shown(), (FakeDialogs::Message{"Server URL in use", "Connected to: https://fleet.example"}));

  // An address the page has just saved shows at once.
  store.put(std::string(kDefaultAppIdentifier), "server_url", "https://other.example");
  choose("help.about");
  EXPECT_EQ(shown(), (FakeDialogs::Message{"About Vantrelle",
                                           "Vantrelle 1.16.0\n\nFleet maintenance records, receipts and DOT maintenance "
                                           "files.\n\nConnected to: https://other.example"}));

  store.refuse(platform::fakes::FakeSecretStore::Op::read);
  choose("help.server-url");
  EXPECT_EQ(shown(), (FakeDialogs::Message{"Server URL in use", "No server configured yet."}));
  // One read for each dialog.
  EXPECT_EQ(store.calls().size(), 3U);
}

}  // namespace
}  // namespace pommeray::app
