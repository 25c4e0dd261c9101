#pragma once
// What the alerts and downloads subsystem takes from the application shell. app/ implements
// it; tests use alerts/fakes/fake_shell_link.h. Any thread, except where it says otherwise.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "alerts/state.h"
#include "base/clock.h"
#include "platform/http_client.h"
#include "platform/session_request.h"

namespace pommeray::alerts {

using Renewal = platform::Renewal;

// The settings the alerts work reads, from a fresh copy each time.
struct AlertSettings {
  bool notificationsEnabled = true;
  std::uint64_t checkIntervalMinutes = 5;
};

class ShellLink : public platform::SessionRenewer {
 public:
  virtual ~ShellLink() = default;

  virtual AlertSettings alert_settings() const = 0;
  virtual std::optional<std::string> server_url() const = 0;  // exactly as stored

  // After a refused renewal: winds the sign-in down; gives session_expired_result.
  virtual CheckResult end_expired_session() = 0;

  // A desktop notification; none when shown, else why not. Never waits on the user.
  virtual std::optional<std::string> show_notification(std::string_view title, std::string_view body) = 0;
  // A message dialog with one OK button; returns at once.
  virtual void show_message(std::string_view title, std::string_view text) = 0;
  // Redraws the tray tooltip and badge from the current state; never waits.
  virtual void refresh_tray() = 0;

  virtual const platform::HttpClient& http() const = 0;
  virtual base::Clock& clock() const = 0;
};

}  // namespace pommeray::alerts
