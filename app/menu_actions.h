#pragma once
// The actions the window menu and the tray share, and the menu's own small actions.
#include <string>
#include <string_view>

#include "app/state.h"
#include "platform/app_handle.h"

namespace pommeray::app {

inline constexpr double kZoomStep = 0.1;
inline constexpr double kMinZoom = 0.5;
inline constexpr double kMaxZoom = 3.0;

inline constexpr std::string_view kLockedTitle = "Vantrelle is locked";
inline constexpr std::string_view kLockedText = "Open the window and enter this computer's PIN first.";
inline constexpr std::string_view kNoPinTitle = "No PIN yet";
inline constexpr std::string_view kNoPinText =
    "Choose a PIN for this computer first — it is under “Locking this computer” on the settings page that has just "
    "opened.";

// current + step, kept within 0.5 and 3.0.
double next_zoom(double current, double step);
// Zooms the main window's page by step from the factor last applied.
void zoom_by(platform::AppHandle& app, AppState& state, double step);
// Sets the main window's page zoom; the factor is kept only once it is applied.
void apply_zoom(platform::AppHandle& app, AppState& state, double factor);

// A message with an OK button that does not wait. Main thread.
void show_message(platform::AppHandle& app, std::string_view title, std::string_view text);

// "Connected to: {url}" with the server address in the credential store now, or "No server
// configured yet.". A store call: on the credentials sequence only.
std::string server_url_text();

// These run on the main thread.
void start_scan_from_menu(platform::AppHandle& app, AppState& state);
void lock_from_menu(platform::AppHandle& app, AppState& state);
void open_scan_folder_from_menu(platform::AppHandle& app, AppState& state);
void open_downloads_from_menu(platform::AppHandle& app, AppState& state);
void check_alerts_from_menu(platform::AppHandle& app, AppState& state);
void open_quarro_from_menu(platform::AppHandle& app, AppState& state);
// The About and the server dialogs; the store is read off the main thread first.
void show_about(platform::AppHandle& app);
void show_server_url(platform::AppHandle& app);

}  // namespace pommeray::app
