#pragma once
// The desktop facilities that the window menu, the tray and the window rules act on. The
// setup step puts the webview host's in (app/desktop_shell.h); tests put fakes in. Used on
// the main thread only.
#include <atomic>
#include <memory>
#include <optional>

#include "app/subsystem_actions.h"
#include "platform/dialogs.h"
#include "platform/page_window.h"
#include "platform/tray.h"
#include "platform/window_control.h"

namespace pommeray::app {

struct Shell {
  platform::WindowControl* windows = nullptr;
  platform::PageWindows* page_windows = nullptr;  // the Quarro window's kind
  platform::Dialogs* dialogs = nullptr;
  platform::TrayFactory make_tray;
  std::optional<platform::RgbaImage> window_icon;  // the application's default window icon
  SubsystemActions actions;
  std::unique_ptr<platform::Tray> tray;  // the icon "main", once create_tray has made it
};

Shell& shell();

// Process-wide flags, false at start; read and written sequentially consistent.
struct ShellFlags {
  std::atomic<bool> quitting{false};         // set just before the program asks to end
  std::atomic<bool> quarroItemShown{false};  // the tray's menu holds the Quarro item
  std::atomic<bool> badgeShown{false};       // the tray's icon carries the alerts badge
};

ShellFlags& shell_flags();

// For tests: a fresh shell and fresh flags for the life of this object.
class ScopedShell {
 public:
  ScopedShell();
  ~ScopedShell();
  ScopedShell(const ScopedShell&) = delete;
  ScopedShell& operator=(const ScopedShell&) = delete;
};

}  // namespace pommeray::app
