// The soak's probe of the program's window thread, from outside: every 100 ms it asks the
// program's tray icon for a property over the session bus. The program answers those on its
// main loop, so a call that takes long is the window's thread standing still that long. One
// call at a time: while one waits, the ticks skip, and its time is the whole stall.
//
// Follows the icon across restarts (each run of the program owns a name of its own). Beside it,
// the same call on a process that does nothing else, the soak's own notification server: what
// the bus and a busy machine cost a call, so a stall of the program can be told from one of the
// machine. Writes one line a call on standard output, and ends when its standard input closes:
//   probe {wall ms at the call} {ms it took} {name}
//   control {wall ms at the call} {ms it took}
//   failed {wall ms at the call} {ms it took} {name} {error}
//   target {wall ms} {name}      (a run's icon appeared; "-" when it went)
#include <gio/gio.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/until_input_ends.h"

namespace {

constexpr const char* kPrefix = "org.kde.StatusNotifierItem-";
constexpr guint kIntervalMs = 100;
constexpr gint kCallTimeoutMs = 120'000;

using Steady = std::chrono::steady_clock;

struct Probe {
  GDBusConnection* bus = nullptr;
  std::string target;
  bool waiting = false;
  Steady::time_point sent;
  long long sent_wall = 0;
  // The control call, on the notification server.
  bool control_waiting = false;
  Steady::time_point control_sent;
  long long control_wall = 0;
};

long long wall_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void say_target(const std::string& name) {
  std::printf("target %lld %s\n", wall_ms(), name.empty() ? "-" : name.c_str());
  std::fflush(stdout);
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  const double took = std::chrono::duration<double, std::milli>(Steady::now() - probe->sent).count();
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply != nullptr) {
    std::printf("probe %lld %.2f %s\n", probe->sent_wall, took, probe->target.c_str());
    g_variant_unref(reply);
  } else {
    g_dbus_error_strip_remote_error(error);
    std::printf("failed %lld %.2f %s %s\n", probe->sent_wall, took, probe->target.c_str(), error->message);
    g_error_free(error);
  }
  std::fflush(stdout);
  probe->waiting = false;
}

void on_control_reply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  const double took = std::chrono::duration<double, std::milli>(Steady::now() - probe->control_sent).count();
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply != nullptr) {
    std::printf("control %lld %.2f\n", probe->control_wall, took);
    std::fflush(stdout);
    g_variant_unref(reply);
  } else {
    g_error_free(error);
  }
  probe->control_waiting = false;
}

gboolean on_tick(gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  if (!probe->control_waiting) {
    probe->control_waiting = true;
    probe->control_sent = Steady::now();
    probe->control_wall = wall_ms();
    g_dbus_connection_call(probe->bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", "GetServerInformation", nullptr,
                           G_VARIANT_TYPE("(ssss)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr,
                           on_control_reply, probe);
  }
  if (probe->waiting || probe->target.empty()) return G_SOURCE_CONTINUE;
  probe->waiting = true;
  probe->sent = Steady::now();
  probe->sent_wall = wall_ms();
  g_dbus_connection_call(probe->bus, probe->target.c_str(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties",
                         "Get", g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Status"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, on_reply, probe);
  return G_SOURCE_CONTINUE;
}

void on_owner_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                      gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  const gchar* name = nullptr;
  const gchar* old_owner = nullptr;
  const gchar* new_owner = nullptr;
  g_variant_get(parameters, "(&s&s&s)", &name, &old_owner, &new_owner);
  if (!g_str_has_prefix(name, kPrefix)) return;
  if (*new_owner != '\0') {
    probe->target = name;
    say_target(probe->target);
  } else if (probe->target == name) {
    probe->target.clear();
    say_target(probe->target);
  }
}

// An icon already on the bus when the probe starts.
void find_existing(Probe& probe) {
  GError* error = nullptr;
  GVariant* names = g_dbus_connection_call_sync(probe.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "ListNames", nullptr, G_VARIANT_TYPE("(as)"),
                                                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (names == nullptr) {
    std::fprintf(stderr, "stall probe: could not list the bus's names: %s\n", error->message);
    g_error_free(error);
    return;
  }
  GVariantIter* iter = nullptr;
  g_variant_get(names, "(as)", &iter);
  const gchar* name = nullptr;
  while (g_variant_iter_next(iter, "&s", &name)) {
    if (g_str_has_prefix(name, kPrefix)) probe.target = name;
  }
  g_variant_iter_free(iter);
  g_variant_unref(names);
  if (!probe.target.empty()) say_target(probe.target);
}

}  // namespace

int main() {
  GError* error = nullptr;
  Probe probe;
  probe.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (probe.bus == nullptr) {
    std::fprintf(stderr, "stall probe: no session bus: %s\n", error->message);
    return 1;
  }
  g_dbus_connection_signal_subscribe(probe.bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                                     "/org/freedesktop/DBus", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_owner_changed,
                                     &probe, nullptr);
  find_existing(probe);
  std::printf("ready\n");
  std::fflush(stdout);
  g_timeout_add(kIntervalMs, on_tick, &probe);

  run_until_input_ends();
  return 0;
}
