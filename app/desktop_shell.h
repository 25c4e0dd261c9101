#pragma once
// The setup step's part for the desktop: the window menu, the close rule, the tray icon and
// the main window's start visibility, on the webview host's windows.
#include <optional>
#include <string>

#include "app/run_app.h"
#include "app/state.h"

namespace pommeray::platform {
class DesktopHost;
}

namespace pommeray::app {

// Main thread, once. Gives the error that stops the start: the menu or the tray icon could
// not be created.
std::optional<std::string> setup_desktop_shell(platform::DesktopHost& host, AppState& state,
                                               const LaunchOptions& launch);

}  // namespace pommeray::app
