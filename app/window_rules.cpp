/*
 * Decides whether a launch brings up the main window and what becomes of a request to close one.
 * Both launch paths share one helper, which goes through show_main_window. handle_window_close
 * answers true to let a close proceed and false to keep the window, which it may have hidden or
 * minimised. The quitting flag in shell_flags() ties the two ends together: quit_program sets it,
 * and every close request after that is let through.
 */
#include "app/window_rules.h"

#include <algorithm>
#include <utility>

#include "app/settings.h"
#include "app/shell.h"
#include "app/tray.h"
#include "base/log.h"

namespace pommeray::app {
namespace {

void show_unless_started_at_login(platform::AppHandle& app, AppState& state, const std::vector<std::string>& args) {
  // Both must hold to stay hidden: "--autostart" with startMinimised off still shows the window,
  // and so does a launch by hand with it on.
  if (launched_at_login(args) && get_settings(state).startMinimised) return;
  show_main_window(app, state);
}

bool close_main_window(platform::AppHandle& app, AppState& state) {
  auto& parts = shell();
  if (get_settings(state).keepRunningInTray) {
    if (parts.windows == nullptr) return false;
    // Hidden with no icon to click, the window would come back only by a relaunch.
    if (!tray_reachable()) {
      parts.windows->minimise(kMainWindow);
      base::log_line("[window] no tray shows the icon, so the main window is minimised rather than hidden");
      return false;
    }
    parts.windows->hide(kMainWindow);
    if (!get_settings(state).closeToTrayExplained) {
      record_close_to_tray_explained(app, state);
      if (parts.dialogs != nullptr)
        parts.dialogs->show_message(std::string(kStillRunningTitle), std::string(kStillRunningText));
    }
    return false;
  }
  // The Quarro window, shown or hidden, would keep the program running on its own.
  if (parts.windows != nullptr && parts.windows->exists(kQuarroWindow)) quit_program(app);
  return true;
}

}  // namespace

bool launched_at_login(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), kAutostartArgument) != args.end();
}

void apply_start_visibility(platform::AppHandle& app, AppState& state, const std::vector<std::string>& args) {
  show_unless_started_at_login(app, state, args);
}

void on_second_instance(platform::AppHandle& app, AppState& state, const std::vector<std::string>& args) {
  show_unless_started_at_login(app, state, args);
}

void show_main_window(platform::AppHandle& app, AppState& state) {
  auto* windows = shell().windows;
  // A window that could not be shown has shown no alerts, so the flag and the tray stay as they
  // are.
  if (windows == nullptr || !windows->show(kMainWindow)) return;
  state.alerts.unseenAlerts.exchange(false);
  refresh_tray(app, state);
}

void navigate_to_route(platform::AppHandle& app, AppState& state, std::string route) {
  show_main_window(app, state);
  // Stored first, while route still holds its text: the emit below moves it away.
  set_pending_route(state, route);
  // Should the page miss the event, it still finds the route when it next asks.
  app.emit("menu://open-route", Json(std::move(route)));
}

void quit_program(platform::AppHandle& app) {
  // Set before the exit is requested, so that closes it brings about are not turned into hiding or
  // minimising.
  shell_flags().quitting.store(true);
  app.request_exit(0);
}

bool handle_window_close(platform::AppHandle& app, AppState& state, std::string_view label) {
  // Comes before the labels are looked at; otherwise keepRunningInTray would refuse the main
  // window's close even while quitting.
  if (shell_flags().quitting.load()) return true;
  if (label == kQuarroWindow) {
    auto& parts = shell();
    if (parts.windows != nullptr) parts.windows->hide(kQuarroWindow);
    if (parts.actions.quarro_window_closed) parts.actions.quarro_window_closed(app, state);
    else base::log_line("[window] the Quarro bridge is not available yet");
    return false;
  }
  if (label == kMainWindow) return close_main_window(app, state);
  return true;
}

}  // namespace pommeray::app
