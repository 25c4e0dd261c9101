#pragma once
// The environment of the user's own programs that the program starts (a browser, the file
// manager, the scanner program): as the user had it, without what was set for the engine's
// processes (base/engine_environment.h).
#include <gio/gio.h>

namespace pommeray::platform {

// A launch context for g_app_info_launch_*; the caller unrefs it.
GAppLaunchContext* outside_launch_context();

// An environment for g_spawn_*; the caller frees it with g_strfreev.
gchar** outside_environment();

}  // namespace pommeray::platform
