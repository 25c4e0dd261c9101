#pragma once
// Starting at login. An ordinary installation keeps an XDG autostart entry that starts this
// program with "--autostart"; a packaged one asks the Background portal, which alone may
// switch it and may hold it in one position. The state lives only there: it is read again
// for every settings view.
#include <string>
#include <variant>

#include "platform/app_handle.h"

namespace pommeray::app {

struct AppState;

struct StartAtLoginState {
  bool enabled = false;
  bool known = false;   // the state could be read; when false, so are the others
  bool locked = false;  // the desktop or the user decides, not the program

  bool operator==(const StartAtLoginState&) const = default;
};

inline constexpr const char* kEntryName = "Vantrelle";

// Never fails: a failure is logged and reads as all three false. Task pool; a packaged
// installation's read waits on the blocking pool.
StartAtLoginState query_start_at_login(const platform::AppHandle& app);

// The body of set_start_at_login: refused while locked; the state after the change, or the
// sentence saying why not. Task pool.
std::variant<bool, std::string> set_start_at_login(const platform::AppHandle& app, const AppState& state,
                                                   bool enabled);

// Quotes an entry that starts this program unquoted ("{path} --autostart"); any other entry,
// and a malformed one, stays as it is. Silent but for a failed write. Never on the main
// thread.
void repair_startup_entry(const std::string& identifier);

}  // namespace pommeray::app
