#pragma once
// The tray icon: the way back to the hidden window, a menu of the common actions, a tooltip
// that says what the program is doing, and a badge while alerts wait unseen.
#include <string_view>

#include "app/state.h"
#include "platform/app_handle.h"
#include "platform/tray.h"

namespace pommeray::app {

inline constexpr std::string_view kTrayId = "main";

// The menu, with the "Open Quarro" item or without.
platform::TrayMenu build_tray_menu(bool with_quarro);

// Creates the icon, with the Quarro item when quarroEnabled is on. Gives the error that stops
// the start when it cannot be created. Main thread.
std::optional<std::string> create_tray(platform::AppHandle& app, AppState& state);

// Brings the tooltip and the badge in line with the state. Any thread: the change is made on
// the main thread.
void refresh_tray(platform::AppHandle& app, AppState& state);

// Shows or drops the Quarro item; nothing when the menu already is that way. Any thread.
void sync_tray_menu(platform::AppHandle& app, AppState& state, bool shown);

// The icon's handlers. Main thread.
void handle_tray_click(platform::AppHandle& app, AppState& state, const platform::TrayEvent& event);
void handle_tray_menu(platform::AppHandle& app, AppState& state, std::string_view id);

// Whether a tray host shows the icon now.
bool tray_reachable();

}  // namespace pommeray::app
