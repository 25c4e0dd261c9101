/*
 * Answers the alerts code by forwarding to the application's own functions over app_ and state_,
 * both held by reference and so required to outlive the link. Renewing a sign-in and ending an
 * expired one go through the same renewals_ member, which belongs to this one link.
 */
#include "app/alerts_link.h"

#include "app/session.h"
#include "app/shell.h"
#include "app/tray.h"
#include "platform/notifications.h"

namespace pommeray::app {

alerts::AlertSettings AlertsLink::alert_settings() const {
  const auto settings = get_settings(state_);
  return {settings.notificationsEnabled, settings.checkIntervalMinutes};
}

std::optional<std::string> AlertsLink::server_url() const { return get_server_url(state_); }
std::optional<std::string> AlertsLink::access_token() const { return get_access_token(state_); }

alerts::Renewal AlertsLink::renew_session(std::string_view server) {
  return renewals_.renew(app_, state_, server);
}

alerts::CheckResult AlertsLink::end_expired_session() { return renewals_.end_expired(app_, state_); }

std::optional<std::string> AlertsLink::show_notification(std::string_view title, std::string_view body) {
  return platform::show_notification(app_, title, body);
}

void AlertsLink::show_message(std::string_view title, std::string_view text) {
  // The views are copied into strings because the task may run after the caller's buffers are
  // gone.
  app_.post_to_main([title = std::string(title), text = std::string(text)] {
    // Looked up when the task runs; with no dialogs the message is dropped.
    if (auto* dialogs = shell().dialogs) dialogs->show_message(title, text);
  });
}

// The app:: prefix is needed, as the bare name would find this member instead of the free
// function.
void AlertsLink::refresh_tray() { app::refresh_tray(app_, state_); }
const platform::HttpClient& AlertsLink::http() const { return state_.http; }
base::Clock& AlertsLink::clock() const { return state_.clock; }

}  // namespace pommeray::app
