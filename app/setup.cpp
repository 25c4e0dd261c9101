#include "app/setup.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/log.h"
#include "app/credentials.h"
#include "app/desktop_shell.h"
#include "app/state.h"
#include "app/window_rules.h"
#include "platform/webview_host.h"

namespace pommeray::app {

std::optional<std::string> setup_app(platform::WebviewHost& host, AppState& state, const LaunchOptions& launch) {
  // The identifier names the credential store's entries; then the sign-in is read into the
  // copies. A read the store refuses has been logged and leaves that copy as it was.
  setup_credentials(state, host.identifier());

  // The window menu, the tray icon (a failure stops the start) and the main window's start
  // visibility, in this order.
  if (auto failed = setup_desktop_shell(host, state, launch)) return failed;
  return std::nullopt;
}

void on_second_instance(platform::WebviewHost& host, AppState& state, int argc, char** argv, const char*) {
  std::string args;
  for (int i = 1; i < argc; ++i) {
    if (!args.empty()) args += ' ';
    args += argv[i];
  }
  base::log_line("[window] another launch handed over its arguments: " + args);
  on_second_instance(host, state, std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}

}  // namespace pommeray::app
