/*
 * Both functions start from the process's environment and replay
 * base::variables_changed_for_engine() over it: an entry with a value is set to that value, one
 * without is removed.
 */
#include "platform/outside_programs.h"

#include "base/engine_environment.h"

namespace pommeray::platform {

GAppLaunchContext* outside_launch_context() {
  GAppLaunchContext* context = g_app_launch_context_new();
  for (const auto& changed : base::variables_changed_for_engine()) {
    if (changed.value) {
      g_app_launch_context_setenv(context, changed.name.c_str(), changed.value->c_str());
    } else {
      g_app_launch_context_unsetenv(context, changed.name.c_str());
    }
  }
  return context;
}

gchar** outside_environment() {
  gchar** environment = g_get_environ();
  for (const auto& changed : base::variables_changed_for_engine()) {
    // Each call takes the array over and returns the one to use from then on, so the old pointer
    // must not be kept.
    environment = changed.value ? g_environ_setenv(environment, changed.name.c_str(), changed.value->c_str(), TRUE)
                                : g_environ_unsetenv(environment, changed.name.c_str());
  }
  return environment;
}

}  // namespace pommeray::platform
