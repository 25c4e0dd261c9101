/*
 * Asks the Background portal over D-Bus for permission to run in the background and to start at
 * login, and reads the resulting entry on the host. request_background sets up a private main
 * context and bus connection, and ask sends the call on them. The call's reply names only a
 * request object; the decision comes later as a signal, so ask runs the context until on_response
 * or a timer writes into a Waiting on its stack. Subscription and timer are removed before that
 * stack frame ends.
 */
#include "platform/background_portal.h"

#include <gio/gio.h>

#include <cstdlib>

namespace pommeray::platform {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kBackground = "org.freedesktop.portal.Background";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
// Bounds the reply to a single method call, 25 seconds. The wait for the decision itself is
// bounded by patience.
constexpr int kCallTimeoutMs = 25000;

// Takes ownership of error and frees it. The four codes below mean that the name has no owner or
// that the service lacks the interface or method; other errors leave no_portal false.
BackgroundFailure failure_of(GError* error) {
  BackgroundFailure failure;
  if (error == nullptr) return {false, "unknown error"};
  failure.no_portal = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
                      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
                      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE);
  // Cuts off the prefix with the D-Bus error name that GLib puts before a remote message, so the
  // description reads as plain text.
  g_dbus_error_strip_remote_error(error);
  failure.description = error->message != nullptr ? error->message : "unknown error";
  g_error_free(error);
  return failure;
}

// The request's answer, delivered on the calling thread's own main context.
struct Waiting {
  bool answered = false;
  bool timed_out = false;
  // Only 0 counts as success in ask, so the starting value cannot pass for consent.
  guint32 response = 2;
  // A reference of our own once on_response has filled it; ask releases it.
  GVariant* results = nullptr;
};

void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                 gpointer data) {
  auto* waiting = static_cast<Waiting*>(data);
  // The first well-formed answer counts. A second would overwrite results and lose the reference
  // held there. The type check comes first because g_variant_get requires a matching format.
  if (waiting->answered || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
  waiting->answered = true;
  g_variant_get(parameters, "(u@a{sv})", &waiting->response, &waiting->results);
}

// GDBus delivers the signal on the context that is the thread's default at this moment, so the
// caller must have pushed its own. waiting must outlive the subscription.
guint subscribe(GDBusConnection* bus, const std::string& path, Waiting& waiting) {
  return g_dbus_connection_signal_subscribe(bus, kPortalName, kRequest, "Response", path.c_str(), nullptr,
                                            G_DBUS_SIGNAL_FLAGS_NONE, on_response, &waiting, nullptr);
}

// The request path the portal will use for our token: our unique name without ':' and with
// '.' as '_'.
std::string request_path(GDBusConnection* bus, const std::string& token) {
  // For example :1.42 becomes 1_42, and the path ends in /request/1_42/ and the token.
  std::string sender = g_dbus_connection_get_unique_name(bus);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// context must be the calling thread's default, since the subscription and the timer have to fire
// on the same context that the loop runs.
std::variant<BackgroundAnswer, BackgroundFailure> ask(GDBusConnection* bus, GMainContext* context, bool autostart,
                                                      const std::vector<std::string>& commandline,
                                                      std::string_view reason, std::chrono::milliseconds patience) {
  gchar* random = g_uuid_string_random();
  std::string token = std::string("pommeray_") + random;
  g_free(random);
  // The token becomes the last element of an object path, where D-Bus allows letters, digits and
  // underscores but not the hyphens of a UUID.
  for (char& c : token) {
    if (c == '-') c = '_';
  }
  Waiting waiting;
  std::string path = request_path(bus, token);
  // Subscribed before the call is sent, so a Response that follows the reply at once is not
  // missed.
  guint subscription = subscribe(bus, path, waiting);

  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "reason", g_variant_new_string(std::string(reason).c_str()));
  g_variant_builder_add(&options, "{sv}", "autostart", g_variant_new_boolean(autostart));
  GVariantBuilder line;
  // The array type is fixed up front, so an empty commandline still gives a valid empty array.
  g_variant_builder_init(&line, G_VARIANT_TYPE_STRING_ARRAY);
  for (const auto& argument : commandline) g_variant_builder_add(&line, "s", argument.c_str());
  g_variant_builder_add(&options, "{sv}", "commandline", g_variant_builder_end(&line));

  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, kPortalName, kPortalPath, kBackground, "RequestBackground",
                                                g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"),
                                                G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
  if (reply == nullptr) {
    g_dbus_connection_signal_unsubscribe(bus, subscription);
    return failure_of(error);
  }
  const gchar* handle = nullptr;
  // handle points into reply, which is why path takes a copy before the reply is released.
  g_variant_get(reply, "(&o)", &handle);
  if (path != handle) {
    // Portals older than the handle token answer on a path of their own choosing.
    g_dbus_connection_signal_unsubscribe(bus, subscription);
    path = handle;
    subscription = subscribe(bus, path, waiting);
  }
  g_variant_unref(reply);

  // The timer counts in milliseconds: the default patience of 120 seconds arrives here as 120000.
  GSource* timer = g_timeout_source_new(static_cast<guint>(patience.count()));
  g_source_set_callback(
      timer,
      [](gpointer data) -> gboolean {
        static_cast<Waiting*>(data)->timed_out = true;
        return G_SOURCE_REMOVE;
      },
      &waiting, nullptr);
  // On any other context the timer could not wake the blocking iteration below, and a silent
  // portal would hold the thread forever.
  g_source_attach(timer, context);
  while (!waiting.answered && !waiting.timed_out) g_main_context_iteration(context, TRUE);
  g_source_destroy(timer);
  g_source_unref(timer);
  g_dbus_connection_signal_unsubscribe(bus, subscription);

  // Tests answered and not timed_out, so an answer that arrives in the same turn as the timeout
  // still counts.
  if (!waiting.answered) {
    // Withdraw the request; the portal may still be asking the user.
    GVariant* closed = g_dbus_connection_call_sync(bus, kPortalName, path.c_str(), kRequest, "Close", nullptr,
                                                   nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
    if (closed != nullptr) g_variant_unref(closed);
    return BackgroundFailure{false, "the desktop portal did not answer in time"};
  }
  std::variant<BackgroundAnswer, BackgroundFailure> outcome;
  if (waiting.response == 0) {
    BackgroundAnswer answer;
    gboolean value = FALSE;
    // A result that is missing or not a boolean leaves its field false, even though the request
    // succeeded.
    if (g_variant_lookup(waiting.results, "background", "b", &value)) answer.background = value != FALSE;
    value = FALSE;
    if (g_variant_lookup(waiting.results, "autostart", "b", &value)) answer.autostart = value != FALSE;
    outcome = answer;
  } else {
    // no_portal stays false: the portal was there and replied.
    outcome = BackgroundFailure{false, waiting.response == 1 ? "the request was cancelled"
                                                             : "the desktop portal ended the request"};
  }
  if (waiting.results != nullptr) g_variant_unref(waiting.results);
  return outcome;
}

}  // namespace

std::variant<BackgroundAnswer, BackgroundFailure> request_background(bool autostart,
                                                                     const std::vector<std::string>& commandline,
                                                                     std::string_view reason,
                                                                     std::chrono::milliseconds patience) {
  // A context of our own: the answer is a signal, and nothing of the main loop may run here.
  GMainContext* context = g_main_context_new();
  // Has to precede the connection and the subscription, which pick up the thread's default
  // context, and has to be popped on this same thread.
  g_main_context_push_thread_default(context);
  GError* error = nullptr;
  // A private connection: its signals are dispatched to this thread's context only.
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  GDBusConnection* bus = nullptr;
  if (address != nullptr) {
    // The message-bus flag makes GLib say Hello while connecting, which gives the connection the
    // unique name that request_path needs.
    bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
  }
  std::variant<BackgroundAnswer, BackgroundFailure> outcome;
  if (bus == nullptr) {
    BackgroundFailure failure = failure_of(error);
    // Without a session bus no portal can be reached, whatever code the error carries.
    failure.no_portal = true;
    outcome = failure;
  } else {
    outcome = ask(bus, context, autostart, commandline, reason, patience);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
  // Whatever the closing left pending belongs to this context only.
  while (g_main_context_iteration(context, FALSE)) {
  }
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return outcome;
}

std::variant<AutostartEntry, std::string> read_portal_autostart_entry(std::string_view app_id) {
  // Flatpak points XDG_CONFIG_HOME at the app's own folder, so autostart_entry_file would look in
  // the wrong place. An empty variable counts as unset.
  const char* host = std::getenv("HOST_XDG_CONFIG_HOME");
  const std::filesystem::path config =
      host != nullptr && *host != '\0' ? std::filesystem::path(host) : std::filesystem::path(g_get_home_dir()) / ".config";
  std::error_code ignored;
  // Checked first because read_autostart_entry would report a hidden folder as a merely missing
  // entry. With the error code the test does not throw; a failure counts as not visible.
  if (!std::filesystem::is_directory(config / "autostart", ignored)) {
    return "the desktop's autostart folder " + (config / "autostart").string() + " is not visible from this sandbox";
  }
  return read_autostart_entry(autostart_entry_file_under(config, app_id));
}

}  // namespace pommeray::platform
