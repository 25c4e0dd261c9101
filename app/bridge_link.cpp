/*
 * Answers the bridge's calls by passing them on to AppState, the shell or the platform layer.
 * Settings, lock and sign-in are read afresh on each call, so a link kept for long still sees
 * changes. Apart from renewals_ the object holds only references, which must outlive it.
 */
#include "app/bridge_link.h"

#include "app/session.h"
#include "app/shell.h"
#include "app/tray.h"
#include "bridge/quarro_window.h"
#include "config/app_config.h"
#include "platform/known_folders.h"
#include "platform/notifications.h"

namespace pommeray::app {

bool BridgeLink::quarro_enabled() const { return get_settings(state_).quarroEnabled; }
bool BridgeLink::locked() const { return state_.lock.locked.load(); }
std::optional<std::string> BridgeLink::server_url() const { return get_server_url(state_); }
std::optional<std::string> BridgeLink::access_token() const { return get_access_token(state_); }

bridge::Renewal BridgeLink::renew_session(std::string_view server) {
  return renewals_.renew(app_, state_, server);
}

void BridgeLink::end_expired_session() { (void)renewals_.end_expired(app_, state_); }

std::optional<std::string> BridgeLink::show_notification(std::string_view title, std::string_view body) {
  return platform::show_notification(app_, title, body);
}

void BridgeLink::show_message(std::string_view title, std::string_view text) {
  // The views may be gone by the time the main thread runs this, so the task owns copies of both
  // strings. The dialogs are looked up there too; with none set, the message is dropped.
  app_.post_to_main([title = std::string(title), text = std::string(text)] {
    if (auto* dialogs = shell().dialogs) dialogs->show_message(title, text);
  });
}

// The qualifier is needed: inside the class the plain name finds this member, not the free
// function.
void BridgeLink::sync_tray_menu(bool with_quarro) { app::sync_tray_menu(app_, state_, with_quarro); }

void BridgeLink::emit_quarro_changed() {
  try {
    app_.emit(bridge::kQuarroChangedEvent, nullptr);
  } catch (...) {
    // The settings page asks again when it next loads.
  }
}

bridge::DataFolder BridgeLink::local_data_folder() const {
  return platform::local_app_data_folder(app_.identifier());
}

std::string BridgeLink::version() const { return std::string(config::kVersion); }
const platform::HttpClient& BridgeLink::http() const { return state_.http; }
base::Clock& BridgeLink::clock() const { return state_.clock; }

}  // namespace pommeray::app
