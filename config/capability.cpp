/*
 * Answers whether a page may call a framework command, by looking the command's full text up in
 * fixed tables. Each table becomes a Facility, a name with a view over its commands, and the
 * facilities are gathered into one granted and one refused list. permission_for searches the
 * granted list, then the refused one, and calls a command found in neither unknown. The tables are
 * constants with static storage, so nothing has to be set up first and the spans handed out stay
 * valid until the program ends. The scheme of an address is a second question, answered by
 * opener_scheme_allowed.
 */
#include "config/capability.h"

#include <algorithm>
#include <array>

namespace pommeray::config {
namespace {

using namespace std::string_view_literals;

// The core's default sets and the opener's default set, granted to window "main".
constexpr std::array kApp = {"plugin:app|name"sv, "plugin:app|version"sv, "plugin:app|identifier"sv,
                             "plugin:app|framework_version"sv, "plugin:app|bundle_type"sv,
                             "plugin:app|register_listener"sv, "plugin:app|remove_listener"sv};
constexpr std::array kEvent = {"plugin:event|emit"sv, "plugin:event|emit_to"sv, "plugin:event|listen"sv,
                               "plugin:event|unlisten"sv};
constexpr std::array kImage = {"plugin:image|new"sv, "plugin:image|from_bytes"sv, "plugin:image|from_path"sv,
                               "plugin:image|rgba"sv, "plugin:image|size"sv};
// Menus have no refused counterpart below, so a menu command missing from this table comes out as
// unknown, not refused.
constexpr std::array kMenu = {
    "plugin:menu|new"sv,        "plugin:menu|append"sv,       "plugin:menu|prepend"sv,
    "plugin:menu|insert"sv,     "plugin:menu|remove"sv,       "plugin:menu|remove_at"sv,
    "plugin:menu|items"sv,      "plugin:menu|get"sv,          "plugin:menu|popup"sv,
    "plugin:menu|create_default"sv, "plugin:menu|set_as_app_menu"sv, "plugin:menu|set_as_window_menu"sv,
    "plugin:menu|text"sv,       "plugin:menu|set_text"sv,     "plugin:menu|is_enabled"sv,
    "plugin:menu|set_enabled"sv, "plugin:menu|set_accelerator"sv, "plugin:menu|is_checked"sv,
    "plugin:menu|set_checked"sv, "plugin:menu|set_icon"sv};
constexpr std::array kPath = {"plugin:path|resolve_directory"sv, "plugin:path|resolve"sv,
                              "plugin:path|normalize"sv,         "plugin:path|join"sv,
                              "plugin:path|dirname"sv,           "plugin:path|extname"sv,
                              "plugin:path|basename"sv,          "plugin:path|is_absolute"sv};
constexpr std::array kResources = {"plugin:resources|close"sv};
constexpr std::array kTray = {"plugin:tray|new"sv,          "plugin:tray|get_by_id"sv,   "plugin:tray|remove_by_id"sv,
                              "plugin:tray|set_icon"sv,     "plugin:tray|set_menu"sv,    "plugin:tray|set_tooltip"sv,
                              "plugin:tray|set_title"sv,    "plugin:tray|set_visible"sv, "plugin:tray|set_temp_dir_path"sv,
                              "plugin:tray|set_icon_as_template"sv, "plugin:tray|set_show_menu_on_left_click"sv};
constexpr std::array kWebview = {"plugin:webview|get_all_webviews"sv, "plugin:webview|webview_position"sv,
                                 "plugin:webview|webview_size"sv, "plugin:webview|internal_toggle_devtools"sv};
// Queries, apart from the two toggles at the end: toggle_maximize is granted while plain maximize
// and unmaximize are refused in kWindowSetters. A command that changes the window in another way
// belongs there.
constexpr std::array kWindow = {
    "plugin:window|get_all_windows"sv, "plugin:window|scale_factor"sv,     "plugin:window|inner_position"sv,
    "plugin:window|outer_position"sv,  "plugin:window|inner_size"sv,       "plugin:window|outer_size"sv,
    "plugin:window|is_fullscreen"sv,   "plugin:window|is_minimized"sv,     "plugin:window|is_maximized"sv,
    "plugin:window|is_focused"sv,      "plugin:window|is_decorated"sv,     "plugin:window|is_resizable"sv,
    "plugin:window|is_maximizable"sv,  "plugin:window|is_minimizable"sv,   "plugin:window|is_closable"sv,
    "plugin:window|is_visible"sv,      "plugin:window|is_enabled"sv,       "plugin:window|title"sv,
    "plugin:window|current_monitor"sv, "plugin:window|primary_monitor"sv,  "plugin:window|monitor_from_point"sv,
    "plugin:window|available_monitors"sv, "plugin:window|cursor_position"sv, "plugin:window|theme"sv,
    "plugin:window|is_always_on_top"sv, "plugin:window|toggle_maximize"sv,
    "plugin:window|internal_toggle_maximize"sv};
// The grant covers the command only. Which address open_url may be given is not looked at by
// permission_for; opener_scheme_allowed answers that from the scheme.
constexpr std::array kOpener = {"plugin:opener|open_url"sv, "plugin:opener|reveal_item_in_dir"sv};

// A table has no effect until it is named here or in kRefused. The spans point at the arrays
// above, which need static storage for this to be a constant expression. The order shows in
// granted_facilities but does not change an answer.
constexpr std::array kGranted = {
    Facility{"application", kApp}, Facility{"events", kEvent},   Facility{"images", kImage},
    Facility{"menus", kMenu},      Facility{"paths", kPath},     Facility{"resources", kResources},
    Facility{"tray", kTray},       Facility{"webview", kWebview}, Facility{"window", kWindow},
    Facility{"opener", kOpener}};

// Named by the manifests and refused: the desktop side does these behind its own commands.
constexpr std::array kDialog = {"plugin:dialog|open"sv, "plugin:dialog|save"sv, "plugin:dialog|message"sv,
                                "plugin:dialog|ask"sv, "plugin:dialog|confirm"sv};
constexpr std::array kNotification = {
    "plugin:notification|notify"sv,         "plugin:notification|request_permission"sv,
    "plugin:notification|is_permission_granted"sv, "plugin:notification|register_action_types"sv,
    "plugin:notification|register_listener"sv,     "plugin:notification|cancel"sv,
    "plugin:notification|get_pending"sv,    "plugin:notification|remove_active"sv,
    "plugin:notification|get_active"sv,     "plugin:notification|check_permissions"sv,
    "plugin:notification|show"sv,           "plugin:notification|batch"sv,
    "plugin:notification|list_channels"sv,  "plugin:notification|delete_channel"sv,
    "plugin:notification|create_channel"sv, "plugin:notification|permission_state"sv};
constexpr std::array kAutostart = {"plugin:autostart|enable"sv, "plugin:autostart|disable"sv,
                                   "plugin:autostart|is_enabled"sv};
// The prefix here is window-state, a different facility from window; whole-text matching keeps
// plugin:window-state|filename apart from the plugin:window commands.
constexpr std::array kWindowState = {"plugin:window-state|save_window_state"sv,
                                     "plugin:window-state|restore_state"sv, "plugin:window-state|filename"sv};
// The same opener prefix appears in both lists, open_path here and open_url in kOpener, so a
// prefix alone cannot decide a permission.
constexpr std::array kOpenerLocal = {"plugin:opener|open_path"sv};
// Includes the commands that create, close or destroy a window and the internal mouse handlers,
// not only those named set_.
constexpr std::array kWindowSetters = {
    "plugin:window|create"sv,              "plugin:window|center"sv,            "plugin:window|request_user_attention"sv,
    "plugin:window|set_resizable"sv,       "plugin:window|set_maximizable"sv,   "plugin:window|set_minimizable"sv,
    "plugin:window|set_closable"sv,        "plugin:window|set_title"sv,         "plugin:window|maximize"sv,
    "plugin:window|unmaximize"sv,          "plugin:window|minimize"sv,          "plugin:window|unminimize"sv,
    "plugin:window|show"sv,                "plugin:window|hide"sv,              "plugin:window|close"sv,
    "plugin:window|destroy"sv,             "plugin:window|set_decorations"sv,   "plugin:window|set_shadow"sv,
    "plugin:window|set_effects"sv,         "plugin:window|set_always_on_top"sv, "plugin:window|set_always_on_bottom"sv,
    "plugin:window|set_content_protected"sv, "plugin:window|set_size"sv,        "plugin:window|set_min_size"sv,
    "plugin:window|set_max_size"sv,        "plugin:window|set_size_constraints"sv, "plugin:window|set_position"sv,
    "plugin:window|set_fullscreen"sv,      "plugin:window|set_focus"sv,         "plugin:window|set_enabled"sv,
    "plugin:window|set_icon"sv,            "plugin:window|set_skip_taskbar"sv,  "plugin:window|set_cursor_grab"sv,
    "plugin:window|set_cursor_visible"sv,  "plugin:window|set_cursor_icon"sv,   "plugin:window|set_cursor_position"sv,
    "plugin:window|set_ignore_cursor_events"sv, "plugin:window|start_dragging"sv, "plugin:window|start_resize_dragging"sv,
    "plugin:window|set_progress_bar"sv,    "plugin:window|set_badge_count"sv,   "plugin:window|set_overlay_icon"sv,
    "plugin:window|set_visible_on_all_workspaces"sv, "plugin:window|set_title_bar_style"sv,
    "plugin:window|set_theme"sv,           "plugin:window|set_background_color"sv,
    "plugin:window|internal_on_mousemove"sv, "plugin:window|internal_on_mousedown"sv};
constexpr std::array kWebviewSetters = {
    "plugin:webview|create_webview"sv,        "plugin:webview|create_webview_window"sv,
    "plugin:webview|webview_close"sv,         "plugin:webview|set_webview_size"sv,
    "plugin:webview|set_webview_position"sv,  "plugin:webview|set_webview_focus"sv,
    "plugin:webview|set_webview_zoom"sv,      "plugin:webview|set_webview_background_color"sv,
    "plugin:webview|webview_hide"sv,          "plugin:webview|webview_show"sv,
    "plugin:webview|reparent"sv,              "plugin:webview|clear_all_browsing_data"sv,
    "plugin:webview|print"sv,                 "plugin:webview|set_webview_auto_resize"sv};

// Listing a command here instead of leaving it out changes the answer from unknown to refused, so
// a caller can tell a deliberate no from a name the tables lack.
constexpr std::array kRefused = {
    Facility{"native dialogs", kDialog},        Facility{"notifications", kNotification},
    Facility{"start at login", kAutostart},     Facility{"window state", kWindowState},
    Facility{"opener local paths", kOpenerLocal}, Facility{"window setters", kWindowSetters},
    Facility{"webview setters", kWebviewSetters}};

// A linear search through each facility in turn, stopping at the first hit. The comparison is
// exact and case-sensitive, so an empty command or one with stray spaces is not found.
bool listed(std::span<const Facility> facilities, std::string_view command) {
  return std::ranges::any_of(facilities, [&](const Facility& f) {
    return std::ranges::find(f.commands, command) != f.commands.end();
  });
}

}  // namespace

std::span<const Facility> granted_facilities() { return kGranted; }
std::span<const Facility> refused_facilities() { return kRefused; }

// For plugin:window|hide none of the ten granted facilities has a match, and the sixth refused
// one, the window setters, does, so the answer is refused. No command is in both lists; if one
// were added to both, the granted list would win because it is searched first.
Permission permission_for(std::string_view command) {
  if (listed(kGranted, command)) return Permission::granted;
  if (listed(kRefused, command)) return Permission::refused;
  // A name without the plugin: prefix also ends here, since each listed command starts with it.
  return Permission::unknown;
}

// Expects the bare scheme in lower case: https passes, while https: with its colon or HTTPS gives
// false. Anything outside these four, such as file or an empty scheme, is turned down.
bool opener_scheme_allowed(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

}  // namespace pommeray::config
