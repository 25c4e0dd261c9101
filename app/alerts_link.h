#pragma once
// The shell as the alerts and downloads subsystem sees it: settings, the sign-in, renewal,
// notifications, dialogs and the tray, over AppState and the running application. Cheap to
// build: a command builds one for its call; the alerts loop keeps its own.
#include <optional>
#include <string>

#include "alerts/shell_link.h"
#include "app/link_renewals.h"
#include "app/state.h"
#include "platform/app_handle.h"

namespace pommeray::app {

class AlertsLink final : public alerts::ShellLink {
 public:
  AlertsLink(platform::AppHandle& app, AppState& state) : app_(app), state_(state) {}

  alerts::AlertSettings alert_settings() const override;
  std::optional<std::string> server_url() const override;
  std::optional<std::string> access_token() const override;
  alerts::Renewal renew_session(std::string_view server) override;
  alerts::CheckResult end_expired_session() override;
  std::optional<std::string> show_notification(std::string_view title, std::string_view body) override;
  void show_message(std::string_view title, std::string_view text) override;
  void refresh_tray() override;
  const platform::HttpClient& http() const override;
  base::Clock& clock() const override;

 private:
  platform::AppHandle& app_;
  AppState& state_;
  LinkRenewals renewals_;
};

}  // namespace pommeray::app
