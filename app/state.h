#pragma once
// AppState: the one application state of the desktop side. run_app builds it once and it
// lives until the process ends; every command, handler and task reaches the same instance.
// Each member sits behind its own lock (base/guarded.h) or is an atomic flag, so nothing
// ever locks the whole state. Flags use sequentially consistent operations; a test for the
// first time something happens is one exchange.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "alerts/shell_link.h"
#include "alerts/state.h"
#include "base/clock.h"
#include "base/guarded.h"
#include "platform/http_client.h"
#include "app/settings.h"
#include "bridge/shell_link.h"
#include "bridge/state.h"
#include "scan/shell_link.h"
#include "scan/state.h"

namespace pommeray::app {

struct LockState {
  base::Guarded<std::uint64_t> last_activity{0};  // ms since the Unix epoch
  base::Guarded<std::uint64_t> wait_until{0};     // ms since the Unix epoch
  base::Guarded<std::uint32_t> wrong_tries{0};
  std::atomic<bool> locked{false};
  std::atomic<bool> hasPin{false};
  std::atomic<bool> storeWorks{true};  // the credential store answered the last probe
  std::atomic<bool> timer_started{false};
  std::jthread timer;  // the idle-lock timer, once started
};

struct AppState {
  explicit AppState(platform::HttpClient http_client, base::Clock& clock = base::real_clock());
  // Ends the loops first, while the members they use are still there.
  ~AppState();

  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;
  AppState(AppState&&) = delete;
  AppState& operator=(AppState&&) = delete;

  platform::HttpClient http;
  base::RwGuarded<std::optional<std::string>> server_url;
  base::RwGuarded<std::optional<std::string>> access_token;
  base::RwGuarded<std::optional<std::string>> refresh_token;
  base::RwGuarded<Settings> settings;
  base::Guarded<std::optional<std::string>> pending_route;
  base::Guarded<double> zoom{1.0};
  LockState lock;
  alerts::AlertsState alerts;
  scan::WatcherState watcher;
  scan::QueueState queue;
  scan::PageJobs page_jobs;
  bridge::QuarroState quarro;
  // The scanning loops and the shell link they use; set by the setup step.
  std::unique_ptr<scan::ShellLink> scan_link;
  std::jthread scan_uploader;  // the watcher's loop is the watcher's own
  // The alerts loop and its shell link; set by the setup step.
  std::unique_ptr<alerts::ShellLink> alerts_link;
  std::jthread alerts_loop;
  // The Quarro reading loop and its shell link; set by the setup step.
  std::unique_ptr<bridge::ShellLink> bridge_link;
  std::jthread quarro_loop;
  // Set by stop_loops: from then on no loop starts.
  std::atomic<bool> loops_stopping{false};

  // Wall time for stored times, steady time for waits; a fake one in tests.
  base::Clock& clock;
};

// Asks every long-lived loop to stop and returns at once; done runs, on a thread of its own,
// once they have all ended. The state must outlive them (it does: it lives until the process
// ends). Main thread: the loops are started there, so none starts after this.
void stop_loops(AppState& state, std::function<void()> done);

// Accessors of the shell's members. Each copies the value out or in and holds the member's
// lock only for that; when the lock is broken a reader gets none (the settings: the
// defaults; the zoom: 1.0) and a writer's value is dropped.
std::optional<std::string> get_server_url(const AppState& state);
void set_server_url(AppState& state, std::optional<std::string> value);
std::optional<std::string> get_access_token(const AppState& state);
void set_access_token(AppState& state, std::optional<std::string> value);
std::optional<std::string> get_refresh_token(const AppState& state);
void set_refresh_token(AppState& state, std::optional<std::string> value);
Settings get_settings(const AppState& state);
void set_settings(AppState& state, Settings value);
void set_pending_route(AppState& state, std::string route);
std::optional<std::string> take_pending_route(AppState& state);
double get_zoom(const AppState& state);
void set_zoom(AppState& state, double value);

}  // namespace pommeray::app
