#pragma once
// What the window menu, the tray and the window rules ask of other subsystems. The setup
// step fills the actions whose subsystem is built; the menus log that an empty one is not
// available yet.
#include <functional>
#include <optional>
#include <string>

#include "platform/app_handle.h"
#include "scan/start_scan.h"

namespace pommeray::app {

struct AppState;

// Gets none, or the error sentence; on the main thread.
using FolderOpened = std::function<void(std::optional<std::string>)>;

struct SubsystemActions {
  // One alerts check whose outcome the user is shown; run as a task of the pool.
  std::function<void(platform::AppHandle&, AppState&)> check_alerts_and_report;
  // Starts the scanner program (it searches PATH and forks: off the main thread).
  std::function<scan::StartScanReply(platform::AppHandle&)> launch_scanner;
  // Opens or shows the Quarro window after its own checks; returns at once.
  std::function<void(platform::AppHandle&, AppState&)> spawn_open_quarro_window;
  // The Quarro window's close was turned into hiding it.
  std::function<void(platform::AppHandle&, AppState&)> quarro_window_closed;
  // Takes Quarro's page off the screen while the program is locked. Any thread.
  std::function<void(platform::AppHandle&, AppState&)> hide_quarro_window;
  // Returns at once; done runs on the main thread.
  std::function<void(platform::AppHandle&, const std::string& folder, FolderOpened done)> open_scan_folder_path;
  std::function<void(FolderOpened done)> open_downloads_folder;
};

}  // namespace pommeray::app
