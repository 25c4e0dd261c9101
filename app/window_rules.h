#pragma once
// When the main window is shown, what closing a window does, and how the program ends.
#include <string>
#include <string_view>
#include <vector>

#include "app/state.h"
#include "platform/app_handle.h"

namespace pommeray::app {

inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kQuarroWindow = "quarro";
inline constexpr std::string_view kAutostartArgument = "--autostart";

inline constexpr std::string_view kStillRunningTitle = "Vantrelle is still running";
inline constexpr std::string_view kStillRunningText =
    "Vantrelle is still running, down by the clock, at the bottom right of your screen.\n\nIt keeps checking for "
    "expired documents and overdue services, and will let you know when it finds one. Click its icon there to open "
    "this window again, or right-click it and choose Quit to close the program for good.\n\nYou can change this "
    "under File → Desktop app settings…";

// Whether the arguments hold "--autostart".
bool launched_at_login(const std::vector<std::string>& args);

// The main window is shown, unless the program was started at login while startMinimised
// is on. The same rule for the arguments of a later launch. Main thread.
void apply_start_visibility(platform::AppHandle& app, AppState& state, const std::vector<std::string>& args);
void on_second_instance(platform::AppHandle& app, AppState& state, const std::vector<std::string>& args);

// Unminimises, shows and focuses the main window, clears the unseen alerts and refreshes
// the tray. Nothing at all without a main window. Main thread.
void show_main_window(platform::AppHandle& app, AppState& state);

// Shows the main window and asks its page to open route: kept as the pending route and
// announced with "menu://open-route". Main thread.
void navigate_to_route(platform::AppHandle& app, AppState& state, std::string route);

// Sets quitting, then asks the program to end with status 0.
void quit_program(platform::AppHandle& app);

// A close request of the window labelled label: whether the close goes ahead. Main thread.
bool handle_window_close(platform::AppHandle& app, AppState& state, std::string_view label);

}  // namespace pommeray::app
