/*
 * Gathers one JSON object for the settings page from the settings record, the session, the
 * start-at-login state and the alert, watch and queue status. The parts are read one after another
 * with no lock taken here over the whole, so they can come from slightly different moments. A part
 * with no value is sent as null, which keeps the set of keys the same in every answer.
 */
#include "app/settings_view.h"

#include <glib.h>

#include "app/settings.h"
#include "app/state.h"
#include "config/app_config.h"
#include "platform/startup_facility.h"
#include "scan/queue_counts.h"
#include "scan/scan_folder.h"
#include "scan/watch_status.h"

namespace pommeray::app {
namespace {

// A path is bytes; the page gets text, with what is not UTF-8 as U+FFFD.
std::string as_text(const std::string& bytes) {
  // GLib returns a new buffer, which is copied into the string before it is freed.
  gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string text(valid);
  g_free(valid);
  return text;
}

}  // namespace

Json settings_view(const AppState& state, const StartAtLoginState& login) {
  Json view = Json::object();
  view["settings"] = to_json(get_settings(state));
  view["startAtLogin"] = login.enabled;
  view["startAtLoginKnown"] = login.known;
  view["startAtLoginLocked"] = login.locked;
  view["packaged"] = platform::startup_facility().packaged();
  const auto server = get_server_url(state);
  view["serverUrl"] = server ? Json(*server) : Json(nullptr);
  const auto token = get_access_token(state);
  // An empty token counts as signed out, just like none.
  view["signedIn"] = token.has_value() && !token->empty();
  view["sessionExpired"] = state.alerts.sessionExpired.load();
  const auto last = alerts::last_check(state.alerts);
  view["lastCheck"] = last ? alerts::to_json(*last) : Json(nullptr);
  view["appVersion"] = std::string(config::kVersion);
  view["minIntervalMinutes"] = kMinIntervalMinutes;
  view["maxIntervalMinutes"] = kMaxIntervalMinutes;
  const auto watch = scan::watch_status(state.watcher);
  view["watchStatus"] = watch ? scan::to_json(*watch) : Json(nullptr);
  view["queue"] = scan::to_json(scan::queue_counts(state.queue));
  const auto suggested = scan::default_scan_folder();
  view["suggestedScanFolder"] = suggested ? Json(as_text(suggested->string())) : Json(nullptr);
  view["maxLockAfterMinutes"] = kMaxLockAfterMinutes;
  return view;
}

}  // namespace pommeray::app
