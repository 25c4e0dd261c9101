/*
 * Carries out the entries of the application menu. Work that lives in other subsystems is reached
 * through the actions in shell(), and an entry whose action is not set only logs that. Slow steps
 * leave the calling thread for a pool or the credentials sequence, and a message that results from
 * them is posted back to the main thread.
 */
#include "app/menu_actions.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "app/credentials.h"
#include "app/lock_rules.h"
#include "app/shell.h"
#include "app/window_rules.h"
#include "base/log.h"
#include "base/tasks.h"
#include "config/app_config.h"

namespace pommeray::app {
namespace {

void not_available(std::string_view what) { base::log_line("[menu] " + std::string(what) + " is not available yet"); }

void show_locked(platform::AppHandle& app) { show_message(app, kLockedTitle, kLockedText); }

// Reads the server text on the credentials sequence, then shows what make gives on the main thread.
void show_with_server_text(platform::AppHandle& app, std::string title, std::function<std::string(std::string)> make) {
  // The title and make are moved along from task to task because this function returns before
  // either runs; app is held by reference and must outlive both.
  credentials_sequence().post([&app, title = std::move(title), make = std::move(make)]() mutable {
    std::string text = make(server_url_text());
    app.post_to_main([&app, title = std::move(title), text = std::move(text)] { show_message(app, title, text); });
  });
}

}  // namespace

// A step past either limit lands on the limit itself.
double next_zoom(double current, double step) { return std::min(kMaxZoom, std::max(kMinZoom, current + step)); }

void zoom_by(platform::AppHandle& app, AppState& state, double step) {
  // Steps from the factor kept in the state, which apply_zoom updates.
  apply_zoom(app, state, next_zoom(get_zoom(state), step));
}

void apply_zoom(platform::AppHandle&, AppState& state, double factor) {
  auto* windows = shell().windows;
  if (windows == nullptr || !windows->exists(kMainWindow)) return;
  // The factor is remembered only when the window took it, so the next step starts from the zoom
  // in effect.
  if (windows->set_zoom(kMainWindow, factor)) set_zoom(state, factor);
}

void show_message(platform::AppHandle&, std::string_view title, std::string_view text) {
  // Before the dialogs are set in shell() the message is dropped.
  if (auto* dialogs = shell().dialogs) dialogs->show_message(std::string(title), std::string(text));
}

std::string server_url_text() {
  const auto stored = read_stored_credential(kServerUrlKey);
  // A failed read and a missing entry give the same sentence, so the user cannot tell them apart
  // here.
  if (stored.failed() || !stored.value) return "No server configured yet.";
  return "Connected to: " + *stored.value;
}

void start_scan_from_menu(platform::AppHandle& app, AppState& state) {
  // Checked before the action is looked up, so while locked the user gets the lock message and
  // nothing is started.
  if (state.lock.locked.load()) {
    show_locked(app);
    return;
  }
  const auto& launch = shell().actions.launch_scanner;
  if (!launch) {
    not_available("starting a scan");
    return;
  }
  // Finding the program on PATH and forking wait on the disk: on the blocking pool. The message
  // is shown whether or not the scanner opened; it says which.
  base::spawn_blocking([&app, launch] {
    std::string message = launch(app).message;
    app.post_to_main([&app, message = std::move(message)] { show_message(app, "Scan a document", message); });
  });
}

void lock_from_menu(platform::AppHandle& app, AppState& state) {
  if (state.lock.hasPin.load()) {
    // The window is shown even when lock_now then does nothing because the lock is already
    // engaged.
    show_main_window(app, state);
    lock_now(app, state);
    return;
  }
  // With no PIN set there is nothing to lock with, so the user is taken to the desktop page and
  // told so.
  navigate_to_route(app, state, "/desktop");
  show_message(app, kNoPinTitle, kNoPinText);
}

void open_scan_folder_from_menu(platform::AppHandle& app, AppState& state) {
  if (state.lock.locked.load()) {
    show_locked(app);
    return;
  }
  const auto folder = get_settings(state).scanFolder;
  if (!folder) {
    // With no folder chosen yet, the scanner page opens in place of a folder.
    navigate_to_route(app, state, "/desktop/scanner");
    return;
  }
  const auto& open = shell().actions.open_scan_folder_path;
  if (!open) {
    not_available("opening the scan folder");
    return;
  }
  // The callback gets a sentence on failure and an empty optional on success, which shows nothing.
  open(app, *folder, [&app](std::optional<std::string> failed) {
    if (failed) show_message(app, "The scan folder", *failed);
  });
}

void open_downloads_from_menu(platform::AppHandle&, AppState&) {
  const auto& open = shell().actions.open_downloads_folder;
  if (!open) {
    not_available("opening the downloads folder");
    return;
  }
  open([](std::optional<std::string> failed) {
    // Unlike the scan folder, a failure here goes to the log and no dialog is shown.
    if (failed) base::log_line("[menu] " + *failed);
  });
}

void check_alerts_from_menu(platform::AppHandle& app, AppState& state) {
  // A copy, because it is moved into the task below; moving from a reference would empty the
  // action in shell() and the next check would find none.
  auto check = shell().actions.check_alerts_and_report;
  if (!check) {
    not_available("checking for alerts");
    return;
  }
  // The check makes requests: a task of its own, not waited for.
  base::spawn([check = std::move(check), &app, &state] { check(app, state); });
}

void open_quarro_from_menu(platform::AppHandle& app, AppState& state) {
  const auto& open = shell().actions.spawn_open_quarro_window;
  if (!open) {
    not_available("opening Quarro");
    return;
  }
  // Called directly, since the action set up by the desktop shell spawns its own task.
  open(app, state);
}

void show_about(platform::AppHandle& app) {
  // The server text is either the connected address or the sentence that none is configured, and
  // it becomes the last paragraph.
  show_with_server_text(app, "About Vantrelle", [](std::string server) {
    return "Vantrelle " + std::string(config::kVersion) +
           "\n\nFleet maintenance records, receipts and DOT maintenance files.\n\n" + server;
  });
}

void show_server_url(platform::AppHandle& app) {
  show_with_server_text(app, "Server URL in use", [](std::string server) { return server; });
}

}  // namespace pommeray::app
