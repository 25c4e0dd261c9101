#pragma once
// The shell as the Quarro bridge sees it: settings, the lock, the sign-in and its renewal,
// notifications, dialogs, the tray item, the changed event, the data folder and the page
// windows, over AppState and the running application. Cheap to build: a command builds one
// for its call; the reading loop keeps its own.
#include <optional>
#include <string>

#include "app/link_renewals.h"
#include "app/state.h"
#include "bridge/shell_link.h"
#include "platform/app_handle.h"
#include "platform/page_window.h"

namespace pommeray::app {

class BridgeLink final : public bridge::ShellLink {
 public:
  BridgeLink(platform::AppHandle& app, AppState& state, platform::PageWindows& windows)
      : app_(app), state_(state), windows_(windows) {}

  bool quarro_enabled() const override;
  bool locked() const override;
  std::optional<std::string> server_url() const override;
  std::optional<std::string> access_token() const override;
  bridge::Renewal renew_session(std::string_view server) override;
  void end_expired_session() override;
  std::optional<std::string> show_notification(std::string_view title, std::string_view body) override;
  void show_message(std::string_view title, std::string_view text) override;
  void sync_tray_menu(bool with_quarro) override;
  void emit_quarro_changed() override;
  bridge::DataFolder local_data_folder() const override;
  std::string version() const override;
  platform::PageWindows& windows() override { return windows_; }
  const platform::HttpClient& http() const override;
  base::Clock& clock() const override;

 private:
  platform::AppHandle& app_;
  AppState& state_;
  platform::PageWindows& windows_;
  LinkRenewals renewals_;
};

}  // namespace pommeray::app
