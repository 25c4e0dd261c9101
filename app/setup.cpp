#include "app/setup.h"

#include <cstdio>
#include <string>

#include "base/log.h"
#include "base/tasks.h"
#include "app/credentials.h"
#include "app/settings.h"
#include "app/start_at_login.h"
#include "app/state.h"
#include "platform/desktop_host.h"

namespace pommeray::app {

std::optional<std::string> setup_app(platform::DesktopHost& host, AppState& state, const LaunchOptions&) {
  // ---- desktop settings: before anything else, so that every loop starts with the stored
  // choices. A small local file; the entry's repair writes, so it runs on the blocking pool.
  set_settings(state, load_settings(host));
  base::spawn_blocking([identifier = host.identifier()] { repair_startup_entry(identifier); });
  // ---- end of desktop settings

  // The identifier names the credential store's entries; then the sign-in is read into the
  // copies. A read the store refuses has been logged and leaves that copy as it was.
  setup_credentials(state, host.identifier());
  host.show_main_window();
  return std::nullopt;
}

void on_second_instance(platform::DesktopHost& host, AppState&, int argc, char** argv, const char*) {
  std::string args;
  for (int i = 1; i < argc; ++i) {
    if (!args.empty()) args += ' ';
    args += argv[i];
  }
  base::log_line("[window] another launch handed over its arguments: " + args);
  host.show_main_window();
}

}  // namespace pommeray::app
