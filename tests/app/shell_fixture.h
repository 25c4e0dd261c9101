#pragma once
// The shell on fakes: a main window, dialogs and a tray factory in memory, the application
// handle that keeps work posted to the main thread until the test runs it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/settings.h"
#include "app/shell.h"
#include "app/state.h"
#include "app/tray.h"
#include "base/fakes/fake_clock.h"
#include "platform/fakes/fake_app.h"
#include "platform/fakes/fake_dialogs.h"
#include "platform/fakes/fake_tray.h"
#include "platform/fakes/fake_windows.h"

namespace pommeray::app::testing_support {

// A 32 × 32 icon of one colour.
inline platform::RgbaImage plain_icon() {
  platform::RgbaImage icon{32, 32, {}};
  for (int i = 0; i < 32 * 32; ++i) icon.pixels.insert(icon.pixels.end(), {10, 20, 30, 255});
  return icon;
}

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    windows.add("main");
    auto& parts = shell();
    parts.windows = &windows;
    parts.dialogs = &dialogs;
    parts.make_tray = platform::fakes::fake_tray_factory(tray);
    parts.window_icon = plain_icon();
  }

  // The close path saves the settings on a sequence that holds the state.
  ~ShellTest() override { flush_close_path_saves(); }

  void create_the_tray() { ASSERT_EQ(create_tray(app, state), std::nullopt); }

  // Runs what was posted to the main thread, and what that posted, until nothing is left.
  void run_main() {
    while (app.run_posted() > 0) {
    }
  }

  // Waits until work done elsewhere posted something to the main thread, then runs it all.
  void run_main_once_posted() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (app.run_posted() == 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "nothing was posted to the main thread";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run_main();
  }

  Settings settings() const { return get_settings(state); }
  void change_settings(void (*change)(Settings&)) {
    Settings s = get_settings(state);
    change(s);
    set_settings(state, s);
  }

  std::vector<std::string> event_names() const {
    std::vector<std::string> names;
    for (const auto& [name, payload] : app.events()) names.push_back(name);
    return names;
  }

  bool main_visible() const { return windows.window("main") != nullptr && windows.window("main")->visible; }

  ScopedShell scoped_shell;  // first: the others go into the fresh shell
  platform::fakes::FakeApp app{"com.pommeray.desktop"};
  base::fakes::FakeClock clock;
  AppState state{platform::HttpClient::build(), clock};
  platform::fakes::FakeWindows windows;
  platform::fakes::FakeDialogs dialogs;
  platform::fakes::FakeTrayRecord tray;
};

}  // namespace pommeray::app::testing_support
