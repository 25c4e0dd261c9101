#pragma once
// The shell as the scanning subsystem sees it: settings, the sign-in, renewal, events and the
// tray, over AppState and the running application. Cheap to build: a command builds one for
// its call; the long-lived loops keep theirs.
#include <optional>
#include <string>

#include "app/link_renewals.h"
#include "app/state.h"
#include "platform/app_handle.h"
#include "scan/shell_link.h"

namespace pommeray::app {

class ScanLink final : public scan::ShellLink {
 public:
  ScanLink(platform::AppHandle& app, AppState& state) : app_(app), state_(state) {}

  scan::WatchSettings watch_settings() const override;
  std::optional<std::string> server_url() const override;
  std::optional<std::string> access_token() const override;
  bool locked() const override;
  scan::Renewal renew_session(std::string_view server) override;
  void end_expired_session() override;
  void emit(std::string_view event) override;
  void refresh_tray() override;
  std::optional<std::filesystem::path> config_folder() const override;
  const platform::HttpClient& http() const override;
  base::Clock& clock() const override;

 private:
  platform::AppHandle& app_;
  AppState& state_;
  LinkRenewals renewals_;
};

}  // namespace pommeray::app
