/*
 * Starts a child through GLib with an environment of its own, and hands back either nothing or the
 * text of the failure. A started child is then watched by the main loop, which calls reap at its
 * end.
 */
#include "platform/program_launcher.h"

#include <glib.h>

#include "platform/outside_programs.h"

namespace pommeray::platform {
namespace {

void reap(GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }

}  // namespace

std::optional<std::string> start_program(const std::string& name, const std::vector<std::string>& args) {
  // The pointers borrow from name and args, which outlive the spawn call; the closing null ends
  // the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(name.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  GPid pid = 0;
  GError* error = nullptr;
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                              G_SPAWN_STDIN_FROM_DEV_NULL);
  gchar** environment = outside_environment();
  const bool started = g_spawn_async(nullptr, argv.data(), environment, flags, nullptr, nullptr, &pid, &error);
  g_strfreev(environment);
  if (!started) {
    std::string reason = error != nullptr && error->message != nullptr ? error->message : "it could not be started";
    g_clear_error(&error);
    return reason;
  }
  // Works only because the spawn flags leave the reaping to us.
  g_child_watch_add(pid, reap, nullptr);
  return std::nullopt;
}

}  // namespace pommeray::platform
