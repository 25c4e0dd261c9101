/*
 * Describes the menu bar as plain data and maps a chosen id to its action. The two halves are tied
 * together only by the id texts: build_app_menu gives them out and handle_app_menu compares
 * against the same literals, so adding or renaming an item means changing both. A choice ends in
 * an emitted event, a change of route or a direct call to an action, and nothing is kept here
 * between choices.
 */
#include "app/app_menu.h"

#include "app/menu_actions.h"
#include "app/shell.h"
#include "app/window_rules.h"

namespace pommeray::app {
namespace {

using Kind = platform::MenuEntry::Kind;

// An item without a shortcut carries an empty accelerator text.
platform::MenuEntry item(const char* id, const char* text, const char* accelerator = "") {
  return {Kind::item, id, text, accelerator};
}

// The empty id matches no branch of handle_app_menu.
platform::MenuEntry separator() { return {Kind::separator, "", "", ""}; }

}  // namespace

platform::MenuBar build_app_menu() {
  // The full screen entry has a kind of its own and an empty id, so unlike its neighbours it has
  // no branch in handle_app_menu.
  return {
      {"File",
       {
           item("file.save-maintenance-file", "Save maintenance file…", "CmdOrCtrl+S"),
           item("file.open-downloads", "Open downloads folder", "CmdOrCtrl+J"),
           separator(),
           item("file.check-alerts", "Check for alerts now"),
           item("file.desktop-settings", "Desktop app settings…"),
           separator(),
           item("file.lock", "Lock Vantrelle", "CmdOrCtrl+L"),
           separator(),
           item("file.quit", "Quit Vantrelle", "CmdOrCtrl+Q"),
       }},
      {"Documents",
       {
           item("scan.start", "Scan a document…"),
           item("scan.queue", "Scanned files on this computer"),
           item("scan.folder", "Open the scan folder"),
           separator(),
           item("documents.all", "The compliance file"),
           item("documents.batches", "Uploaded batches"),
       }},
      {"View",
       {
           item("view.reload", "Reload", "CmdOrCtrl+R"),
           separator(),
           item("view.zoom-in", "Zoom in", "CmdOrCtrl+="),
           item("view.zoom-out", "Zoom out", "CmdOrCtrl+-"),
           item("view.zoom-reset", "Actual size", "CmdOrCtrl+0"),
           separator(),
           {Kind::full_screen, "", "Toggle full screen", "F11"},
       }},
      {"Help",
       {
           item("help.about", "About Vantrelle"),
           item("help.server-url", "Server URL in use…"),
       }},
  };
}

// Ids are compared whole and are distinct, so the order of the branches does not matter. Zooming
// in and out passes the same step with opposite signs, a change relative to the current zoom,
// while the reset passes 1.0 as the zoom itself.
void handle_app_menu(platform::AppHandle& app, AppState& state, std::string_view id) {
  // The payload is null: the event's name alone tells a listener what was chosen.
  if (id == "file.save-maintenance-file") app.emit("menu://save-maintenance-file", nullptr);
  else if (id == "file.open-downloads") open_downloads_from_menu(app, state);
  else if (id == "file.check-alerts") check_alerts_from_menu(app, state);
  else if (id == "file.desktop-settings") navigate_to_route(app, state, "/desktop");
  else if (id == "file.lock") lock_from_menu(app, state);
  else if (id == "file.quit") quit_program(app);
  else if (id == "scan.start") start_scan_from_menu(app, state);
  else if (id == "scan.queue") navigate_to_route(app, state, "/desktop/scanner");
  else if (id == "scan.folder") open_scan_folder_from_menu(app, state);
  else if (id == "documents.all") navigate_to_route(app, state, "/documents");
  else if (id == "documents.batches") navigate_to_route(app, state, "/documents/batches");
  else if (id == "view.reload") {
    // The windows pointer can be null, and then the reload is skipped.
    if (auto* windows = shell().windows) windows->reload(kMainWindow);
  } else if (id == "view.zoom-in") zoom_by(app, state, kZoomStep);
  else if (id == "view.zoom-out") zoom_by(app, state, -kZoomStep);
  else if (id == "view.zoom-reset") apply_zoom(app, state, 1.0);
  else if (id == "help.about") show_about(app);
  else if (id == "help.server-url") show_server_url(app);
}

}  // namespace pommeray::app
