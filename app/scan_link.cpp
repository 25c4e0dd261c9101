/*
 * Answers the scanning side from the live state and the running application: settings, tokens and
 * the lock are looked up at each call, so a long-kept link follows later changes. Renewing and
 * ending the session both go through this link's own renewals_.
 */
#include "app/scan_link.h"

#include "app/session.h"
#include "app/tray.h"
#include "platform/known_folders.h"

namespace pommeray::app {

scan::WatchSettings ScanLink::watch_settings() const {
  const auto settings = get_settings(state_);
  return {settings.scanFolder, settings.watchEnabled};
}

std::optional<std::string> ScanLink::server_url() const { return get_server_url(state_); }
std::optional<std::string> ScanLink::access_token() const { return get_access_token(state_); }
bool ScanLink::locked() const { return state_.lock.locked.load(); }

scan::Renewal ScanLink::renew_session(std::string_view server) {
  return renewals_.renew(app_, state_, server);
}

void ScanLink::end_expired_session() { (void)renewals_.end_expired(app_, state_); }

void ScanLink::emit(std::string_view event) { app_.emit(event, nullptr); }
// The app:: prefix is needed: inside the class the bare name finds this member, which takes no
// arguments.
void ScanLink::refresh_tray() { app::refresh_tray(app_, state_); }

std::optional<std::filesystem::path> ScanLink::config_folder() const {
  return platform::roaming_app_data_folder(app_.identifier());
}

const platform::HttpClient& ScanLink::http() const { return state_.http; }
base::Clock& ScanLink::clock() const { return state_.clock; }

}  // namespace pommeray::app
