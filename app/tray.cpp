/*
 * Makes the tray icon and keeps its menu, tooltip and badge in step with the state. create_tray
 * gives the icon handlers that route clicks and menu ids to the window and menu actions, and later
 * changes are posted to the main thread, where shell() is used. The process-wide flags record what
 * the icon last accepted, so needless updates are skipped and failed ones are tried again. The
 * handlers and posted tasks hold references, so the app handle and the state must outlive them.
 */
#include "app/tray.h"

#include <utility>

#include "alerts/state.h"
#include "app/badge_icon.h"
#include "app/menu_actions.h"
#include "app/shell.h"
#include "app/tray_tooltip.h"
#include "app/window_rules.h"
#include "base/log.h"
#include "scan/queue_counts.h"

namespace pommeray::app {
namespace {

void refresh_now(AppState& state) {
  auto& parts = shell();
  // A refresh that runs before the icon exists is dropped, not kept for later.
  if (!parts.tray) return;
  const auto last = alerts::last_check(state.alerts);
  // A tooltip that does not take is set again at the next refresh.
  (void)parts.tray->set_tooltip(tray_tooltip(state.lock.locked.load(), scan::queue_counts(state.queue),
                                             last ? std::optional<std::string>(last->message) : std::nullopt));

  auto& flags = shell_flags();
  const bool unseen = state.alerts.unseenAlerts.load();
  // Without a window icon there is nothing to draw the badge on, so the flag stays as it is.
  if (unseen == flags.badgeShown.load() || !parts.window_icon) return;
  const auto icon = unseen ? badge_icon(*parts.window_icon) : *parts.window_icon;
  if (auto failed = parts.tray->set_icon(icon)) {
    base::log_line("[tray] could not change the icon: " + *failed);
    // Leaving before the store keeps the old flag, so the next refresh tries the icon again.
    return;
  }
  // Stores the value read above, not the current one: if unseenAlerts has changed since, the flag
  // still matches the icon, and the next refresh sees the difference.
  flags.badgeShown.store(unseen);
}

void sync_now(AppState&, bool shown) {
  auto& flags = shell_flags();
  if (shown == flags.quarroItemShown.load()) return;
  auto& parts = shell();
  if (!parts.tray) return;
  if (auto failed = parts.tray->set_menu(build_tray_menu(shown))) {
    // The flag stays, so the next call tries again.
    base::log_line("[tray] could not change the menu: " + *failed);
    return;
  }
  flags.quarroItemShown.store(shown);
}

}  // namespace

// The ids must match the branches in handle_tray_menu, which ignores an id it doesn't know. The
// menu has 10 entries without Quarro and 11 with it, the extra one in fifth place.
platform::TrayMenu build_tray_menu(bool with_quarro) {
  platform::TrayMenu menu = {
      {"tray.open", "Open Vantrelle"},
      {"tray.scan", "Scan a document…"},
      {"tray.scan-queue", "Scanned files on this computer"},
      {"tray.documents", "The compliance file"},
  };
  if (with_quarro) menu.push_back({"tray.open-quarro", "Open Quarro"});
  menu.insert(menu.end(), {
                              {},
                              {"tray.lock", "Lock Vantrelle"},
                              {"tray.check-now", "Check for alerts now"},
                              {"tray.settings", "Desktop app settings"},
                              {},
                              {"tray.quit", "Quit Vantrelle"},
                          });
  return menu;
}

std::optional<std::string> create_tray(platform::AppHandle& app, AppState& state) {
  auto& parts = shell();
  if (!parts.make_tray) return std::string("this desktop has no tray facility");
  const bool quarro = get_settings(state).quarroEnabled;
  platform::TraySpec spec;
  spec.id = std::string(kTrayId);
  spec.app_id = app.identifier();
  spec.title = "Vantrelle";
  spec.tooltip = "Vantrelle";
  spec.icon = parts.window_icon;
  spec.menu = build_tray_menu(quarro);
  // Both handlers stay with the tray, past the end of this call, and refer to app and state.
  spec.on_event = [&app, &state](const platform::TrayEvent& event) { handle_tray_click(app, state, event); };
  spec.on_menu = [&app, &state](const std::string& id) { handle_tray_menu(app, state, id); };
  // Records the menu built above, so that sync_now compares with what the icon holds. badgeShown
  // needs no such step: the icon starts plain and the flag starts false.
  shell_flags().quarroItemShown.store(quarro);
  auto made = parts.make_tray(std::move(spec));
  if (auto* failed = std::get_if<std::string>(&made)) return *failed;
  parts.tray = std::move(std::get<std::unique_ptr<platform::Tray>>(made));
  base::log_line("[tray] icon created");
  return std::nullopt;
}

void refresh_tray(platform::AppHandle& app, AppState& state) {
  // The state is read when the task runs, not when it is posted, so a delayed refresh still shows
  // current values.
  app.post_to_main([&state] { refresh_now(state); });
}

void sync_tray_menu(platform::AppHandle& app, AppState& state, bool shown) {
  // Here shown is copied at the call, so the task applies the choice made then.
  app.post_to_main([&state, shown] { sync_now(state, shown); });
}

void handle_tray_click(platform::AppHandle& app, AppState& state, const platform::TrayEvent& event) {
  if (event.kind == platform::TrayEvent::Kind::click && event.button == platform::TrayEvent::Button::left)
    show_main_window(app, state);
}

void handle_tray_menu(platform::AppHandle& app, AppState& state, std::string_view id) {
  if (id == "tray.open") show_main_window(app, state);
  else if (id == "tray.scan") start_scan_from_menu(app, state);
  else if (id == "tray.scan-queue") navigate_to_route(app, state, "/desktop/scanner");
  else if (id == "tray.documents") navigate_to_route(app, state, "/documents");
  else if (id == "tray.open-quarro") open_quarro_from_menu(app, state);
  else if (id == "tray.lock") lock_from_menu(app, state);
  else if (id == "tray.check-now") check_alerts_from_menu(app, state);
  else if (id == "tray.settings") navigate_to_route(app, state, "/desktop");
  else if (id == "tray.quit") quit_program(app);
}

bool tray_reachable() {
  // Gives false both when no icon was made and when the host doesn't show it; the null test must
  // come first.
  const auto& parts = shell();
  return parts.tray && parts.tray->shown_by_host();
}

}  // namespace pommeray::app
