#pragma once
// What the Quarro bridge takes from the application shell. app/ implements it (app/bridge_link);
// tests use bridge/fakes/fake_shell_link.h. Any thread, except where it says otherwise.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/clock.h"
#include "platform/http_client.h"
#include "platform/session_request.h"
#include "platform/page_window.h"

namespace pommeray::bridge {

using Renewal = platform::Renewal;

// The local application data folder joined with the identifier, or why it cannot be named.
using DataFolder = std::variant<std::filesystem::path, std::string>;

class ShellLink : public platform::SessionRenewer {
 public:
  virtual ~ShellLink() = default;

  // From a fresh copy of the settings each time.
  virtual bool quarro_enabled() const = 0;
  virtual bool locked() const = 0;
  virtual std::optional<std::string> server_url() const = 0;  // exactly as stored

  // After a refused renewal: winds the sign-in down (clears it, raises the run-out notice once).
  virtual void end_expired_session() = 0;

  // A desktop notification; none when shown, else why not. Never waits on the user.
  virtual std::optional<std::string> show_notification(std::string_view title, std::string_view body) = 0;
  // A message dialog with one OK button; returns at once.
  virtual void show_message(std::string_view title, std::string_view text) = 0;
  // Shows or drops the tray's "Open Quarro" item; nothing when the menu already is that way.
  virtual void sync_tray_menu(bool with_quarro) = 0;
  // Sends "quarro://changed" without payload to the main window's pages; failures are dropped.
  virtual void emit_quarro_changed() = 0;

  virtual DataFolder local_data_folder() const = 0;
  virtual std::string version() const = 0;  // the program's version text

  virtual platform::PageWindows& windows() = 0;
  virtual const platform::HttpClient& http() const = 0;
  virtual base::Clock& clock() const = 0;
};

}  // namespace pommeray::bridge
