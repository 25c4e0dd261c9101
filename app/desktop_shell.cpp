#include "app/desktop_shell.h"

#include <gtk/gtk.h>

#include <variant>
#include <vector>

#include "alerts/downloads_folder.h"
#include "alerts/check_report.h"
#include "app/alerts_link.h"
#include "app/app_menu.h"
#include "app/bridge_link.h"
#include "app/shell.h"
#include "app/tray.h"
#include "app/window_rules.h"
#include "base/tasks.h"
#include "bridge/opening.h"
#include "bridge/quarro_window.h"
#include "platform/host_page_windows.h"
#include "platform/host_windows.h"
#include "platform/native_dialogs.h"
#include "platform/part_file.h"
#include "platform/status_notifier.h"
#include "platform/desktop_host.h"
#include "platform/window_icon.h"
#include "platform/window_menu.h"
#include "scan/launch_scanner.h"
#include "scan/scan_folder.h"

namespace pommeray::app {
namespace {

// The program's own arguments, as GTK got them ("--automation" is taken out before).
std::vector<std::string> arguments_of(const LaunchOptions& launch) {
  std::vector<std::string> args;
  for (std::size_t i = 1; i < launch.gtk_argv.size(); ++i) {
    if (launch.gtk_argv[i] != nullptr) args.emplace_back(launch.gtk_argv[i]);
  }
  return args;
}

}  // namespace

std::optional<std::string> setup_desktop_shell(platform::DesktopHost& host, AppState& state,
                                               const LaunchOptions& launch) {
  // Like the host, these live until the process ends.
  auto& windows = *new platform::HostWindows(host);
  auto& dialogs = *new platform::NativeDialogs([&host]() -> GtkWindow* {
    GtkWindow* main = host.window(kMainWindow);
    return main != nullptr && gtk_widget_get_visible(GTK_WIDGET(main)) ? main : nullptr;
  });
  auto& parts = shell();
  parts.windows = &windows;
  parts.dialogs = &dialogs;
  // The page's own bytes go through the same save dialog as save_api_document, and like it
  // never while locked.
  host.save_page_downloads({&dialogs, [&state] { return !state.lock.locked.load(); }, platform::system_temp_folder()});
  parts.window_icon = platform::default_window_icon();
  // The application's own connection: already open, so nothing here waits on the bus.
  GDBusConnection* bus = g_application_get_dbus_connection(g_application_get_default());
  parts.make_tray = [bus](platform::TraySpec spec) { return platform::create_status_notifier(bus, std::move(spec)); };
  parts.actions.open_scan_folder_path = scan::open_scan_folder_path;
  parts.actions.launch_scanner = [](platform::AppHandle&) { return scan::launch_scanner(); };
  parts.actions.check_alerts_and_report = [](platform::AppHandle& running, AppState& app_state) {
    AlertsLink link(running, app_state);
    alerts::check_alerts_and_report(link, app_state.alerts);
  };
  parts.actions.open_downloads_folder = alerts::open_downloads_folder;
  // The Quarro window: the tray's item opens it on the task pool (it may ask the service),
  // the lock hides it, and the person's close only hides it and wakes the reading loop.
  auto& page_windows = *new platform::HostPageWindows(host);
  parts.page_windows = &page_windows;
  parts.actions.spawn_open_quarro_window = [&page_windows](platform::AppHandle& running, AppState& app_state) {
    base::spawn([&running, &app_state, &page_windows] {
      BridgeLink link(running, app_state, page_windows);
      bridge::open_quarro_window_task(link, app_state.quarro);
    });
  };
  parts.actions.quarro_window_closed = [&page_windows](platform::AppHandle& running, AppState& app_state) {
    BridgeLink link(running, app_state, page_windows);
    bridge::quarro_window_closed(link, app_state.quarro);
  };
  parts.actions.hide_quarro_window = [&page_windows](platform::AppHandle& running, AppState& app_state) {
    BridgeLink link(running, app_state, page_windows);
    bridge::hide_quarro_window(link);
  };

  if (GtkWindow* main = host.window(kMainWindow)) {
    auto bar = platform::attach_menu_bar(main, build_app_menu(),
                                         [&host, &state](const std::string& id) { handle_app_menu(host, state, id); });
    if (auto* failed = std::get_if<std::string>(&bar)) return "the window menu could not be built: " + *failed;
  }
  windows.on_close_request(kMainWindow, [&host, &state] { return handle_window_close(host, state, kMainWindow); });
  // Built later, by a reading round or an opening; the handler waits for it.
  windows.on_close_request(kQuarroWindow, [&host, &state] { return handle_window_close(host, state, kQuarroWindow); });

  if (auto failed = create_tray(host, state)) return failed;
  apply_start_visibility(host, state, arguments_of(launch));
  return std::nullopt;
}

}  // namespace pommeray::app
