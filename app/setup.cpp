#include "app/setup.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/tasks.h"
#include "alerts/alerts_loop.h"
#include "bridge/loop.h"
#include "app/alerts_link.h"
#include "app/bridge_link.h"
#include "app/credentials.h"
#include "app/desktop_shell.h"
#include "app/lock_timer.h"
#include "app/pin_commands.h"
#include "app/scan_link.h"
#include "app/settings.h"
#include "app/shell.h"
#include "app/start_at_login.h"
#include "app/state.h"
#include "app/window_rules.h"
#include "platform/desktop_host.h"
#include "scan/folder_watcher.h"
#include "scan/queue_file.h"
#include "scan/uploader.h"

namespace pommeray::app {

void start_scanning(platform::AppHandle& host, AppState& state) {
  base::spawn_blocking([&host, &state] {
    scan::load_queue(state.queue, *state.scan_link);
    // stop_loops runs on the main thread too: either it finds these loops running, or they
    // never start.
    host.post_to_main([&state] {
      if (state.loops_stopping.load()) {
        base::log_line("[watcher] the program is ending; not starting the watcher and the uploader");
        return;
      }
      scan::start_watcher(*state.scan_link, state.watcher, state.queue);
      state.scan_uploader = scan::start_uploader(*state.scan_link, state.queue, state.page_jobs);
    });
  });
}

std::optional<std::string> setup_app(platform::DesktopHost& host, AppState& state, const LaunchOptions& launch) {
  // The identifier names the credential store's entries; then the sign-in is read into the
  // copies. A read the store refuses has been logged and leaves that copy as it was.
  setup_credentials(state, host.identifier());
  // Before any loop starts, so that every loop begins with the stored choices.
  set_settings(state, load_settings(host));
  // With a PIN verifier stored, the program starts locked.
  setup_pin_state(state);
  // The scan queue is read before its loops start; reading a file waits on the disk.
  state.scan_link = std::make_unique<ScanLink>(host, state);
  start_scanning(host, state);
  // The entry's repair may write a file: on the blocking pool.
  base::spawn_blocking([identifier = host.identifier()] { repair_startup_entry(identifier); });
  // The window menu, the tray icon (a failure stops the start) and the main window's start
  // visibility, in this order.
  if (auto failed = setup_desktop_shell(host, state, launch)) return failed;
  // After the tray exists: a check refreshes it.
  state.alerts_link = std::make_unique<AlertsLink>(host, state);
  state.alerts_loop = alerts::start_alerts_timer(*state.alerts_link, state.alerts);
  if (auto* windows = shell().page_windows) {
    state.bridge_link = std::make_unique<BridgeLink>(host, state, *windows);
    state.quarro_loop = bridge::start_quarro_loop(*state.bridge_link, state.quarro);
  }
  start_lock_timer(host, state);
  return std::nullopt;
}

void on_second_instance(platform::DesktopHost& host, AppState& state, int argc, char** argv, const char*) {
  std::string args;
  for (int i = 1; i < argc; ++i) {
    if (!args.empty()) args += ' ';
    args += argv[i];
  }
  base::log_line("[window] another launch handed over its arguments: " + args);
  on_second_instance(host, state, std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}

}  // namespace pommeray::app
