#pragma once
// What the scanning subsystem takes from the application shell. app/ implements it; tests
// use scan/fakes/fake_shell_link.h. Everything here may be called from any thread except
// where it says otherwise.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "platform/http_client.h"
#include "platform/session_request.h"

namespace pommeray::scan {

// The two desktop settings the watcher and the uploader read.
struct WatchSettings {
  std::optional<std::string> scanFolder;  // blank is stored as none
  bool watchEnabled = false;
};

using Renewal = platform::Renewal;

class ShellLink : public platform::SessionRenewer {
 public:
  virtual ~ShellLink() = default;

  virtual WatchSettings watch_settings() const = 0;
  virtual std::optional<std::string> server_url() const = 0;  // exactly as stored
  virtual bool locked() const = 0;

  // After a refused renewal: winds the sign-in down (clears it, raises the run-out notice once).
  virtual void end_expired_session() = 0;

  // Sends an event with a null payload to the main window's pages; failures are dropped.
  virtual void emit(std::string_view event) = 0;
  // Redraws the tray tooltip and badge from the current state; never waits.
  virtual void refresh_tray() = 0;

  // The folder scan-queue.json lives in; none when it cannot be named.
  virtual std::optional<std::filesystem::path> config_folder() const = 0;

  virtual const platform::HttpClient& http() const = 0;
  virtual base::Clock& clock() const = 0;
};

inline constexpr std::string_view kQueueChangedEvent = "scan://queue-changed";
inline constexpr std::string_view kPagesWantedEvent = "scan://pages-wanted";

// After a saved change of the queue: the pages reload it and the tray shows the new counts.
inline void queue_changed(ShellLink& link) {
  link.emit(kQueueChangedEvent);
  link.refresh_tray();
}

}  // namespace pommeray::scan
