/*
 * Sends a notification over the session bus and gives back either nothing or a sentence saying
 * what went wrong. show_notification picks the notifier set by use_notifier, or else a
 * DesktopNotifier kept for the whole process. That one makes the texts valid UTF-8, then runs
 * send_now, on the calling thread or, when that is the main thread, on the blocking pool. send_now
 * takes the portal for a packaged installation and the notification server otherwise; bus failures
 * become sentences in bus_error_sentence.
 */
#include "platform/notifications.h"

#include <gio/gio.h>

#include <atomic>
#include <cstdio>
#include <utility>

#include "base/log.h"
#include "base/tasks.h"
#include "platform/main_thread.h"

namespace pommeray::platform {

namespace {

constexpr const char* kServerName = "org.freedesktop.Notifications";
constexpr const char* kServerPath = "/org/freedesktop/Notifications";
constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kPortalInterface = "org.freedesktop.portal.Notification";

// Not owned: whoever sets a notifier keeps it alive until it is replaced and no call is still
// using it.
std::atomic<Notifier*> g_notifier_in_use{nullptr};

// Either error means that nobody owns the name on the bus, which gets its own sentence instead of
// the bus's wording.
bool name_absent(const GError* error) {
  return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

// The bus error as a sentence; takes the error.
std::string bus_error_sentence(GError* error, const char* when_absent) {
  std::string sentence;
  if (name_absent(error)) {
    sentence = when_absent;
  } else {
    // Takes off the "GDBus.Error:" prefix with the error's name, which says nothing to a user.
    g_dbus_error_strip_remote_error(error);
    std::string detail = error->message != nullptr ? error->message : "";
    while (!detail.empty() && (detail.back() == '.' || detail.back() == ' ')) detail.pop_back();
    // The trailing full stop was trimmed above so that the sentence ends in just one: "Timeout was
    // reached." does not end in two.
    sentence = detail.empty() ? "The notification could not be shown."
                              : "The notification could not be shown: " + detail + ".";
  }
  g_error_free(error);
  return sentence;
}

// Waits for the reply and takes over floating parameters, so callers do not free them. On failure
// it returns nullptr and sets error. The time limit holds for each call, so notify_server, which
// makes two, can wait twice 5000 ms, or 10 seconds.
GVariant* call(GDBusConnection* bus, const char* name, const char* path, const char* interface, const char* method,
               GVariant* parameters, const GVariantType* reply_type, GError** error) {
  return g_dbus_connection_call_sync(bus, name, path, interface, method, parameters, reply_type, G_DBUS_CALL_FLAGS_NONE,
                                     DesktopNotifier::kBusCallTimeoutMs, nullptr, error);
}

// False means either a server that shows plain text or a failed call; only error tells them apart,
// so the caller must check it.
bool server_reads_body_markup(GDBusConnection* bus, GError** error) {
  GVariant* reply =
      call(bus, kServerName, kServerPath, kServerName, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"), error);
  if (reply == nullptr) return false;
  GVariantIter* capabilities = nullptr;
  g_variant_get(reply, "(as)", &capabilities);
  bool markup = false;
  const gchar* capability = nullptr;
  // "&s" borrows each string from reply, which therefore has to outlive the loop.
  while (g_variant_iter_next(capabilities, "&s", &capability))
    markup = markup || g_strcmp0(capability, "body-markup") == 0;
  g_variant_iter_free(capabilities);
  g_variant_unref(reply);
  return markup;
}

std::optional<std::string> notify_server(GDBusConnection* bus, const std::string& identifier, const std::string& title,
                                         const std::string& body) {
  GError* error = nullptr;
  // A server that reads markup would swallow "<" and "&"; one that does not shows entities
  // as typed, so the body is escaped only for the first kind.
  const bool markup = server_reads_body_markup(bus, &error);
  if (error != nullptr) return bus_error_sentence(error, kNoNotificationServer);
  const std::string shown_body = markup ? escape_body_markup(body) : body;

  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(identifier.c_str()));
  const gchar* const no_actions[] = {nullptr};
  // 0 replaces no earlier notification, the empty string names no icon, and -1 leaves the display
  // time to the server. g_variant_new uses up the hints builder, so it needs no clearing.
  GVariant* parameters = g_variant_new("(susss^asa{sv}i)", kNotificationAppName, 0U, "", title.c_str(),
                                       shown_body.c_str(), no_actions, &hints, -1);
  GVariant* reply =
      call(bus, kServerName, kServerPath, kServerName, "Notify", parameters, G_VARIANT_TYPE("(u)"), &error);
  if (reply == nullptr) return bus_error_sentence(error, kNoNotificationServer);
  g_variant_unref(reply);
  return std::nullopt;
}

std::optional<std::string> notify_portal(GDBusConnection* bus, const std::string& title, const std::string& body) {
  // The portal's body is plain text. A fresh id each time: a repeated id replaces the shown one.
  gchar* id = g_uuid_string_random();
  GVariantBuilder notification;
  g_variant_builder_init(&notification, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&notification, "{sv}", "title", g_variant_new_string(title.c_str()));
  g_variant_builder_add(&notification, "{sv}", "body", g_variant_new_string(body.c_str()));
  GVariant* parameters = g_variant_new("(sa{sv})", id, &notification);
  // The id can go now, as g_variant_new has copied it into the parameters.
  g_free(id);
  GError* error = nullptr;
  GVariant* reply =
      call(bus, kPortalName, kPortalPath, kPortalInterface, "AddNotification", parameters, nullptr, &error);
  if (reply == nullptr) return bus_error_sentence(error, kNoNotificationPortal);
  g_variant_unref(reply);
  return std::nullopt;
}

// Holds the calling thread until the bus answered or timed out.
std::optional<std::string> send_now(bool packaged, const std::string& identifier, const std::string& title,
                                    const std::string& body) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) return bus_error_sentence(error, kNoNotificationServer);
  std::optional<std::string> result =
      packaged ? notify_portal(bus, title, body) : notify_server(bus, identifier, title, body);
  // Drops only our reference; the session connection is shared within the process.
  g_object_unref(bus);
  return result;
}

// The bus carries UTF-8 only; a stray byte would make the message unbuildable.
std::string valid_utf8(std::string_view text) {
  // Bytes that are not UTF-8 are replaced by U+FFFD, so "a", 0xFF, "b" keeps both letters with the
  // replacement sign between them.
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(valid);
  g_free(valid);
  return result;
}

}  // namespace

// Each input character is looked at once, so an ampersand written here is not escaped again: "R&D"
// becomes "R&amp;D". Text that already holds an entity is escaped too and so shows as typed.
std::string escape_body_markup(std::string_view text) {
  // Only these three mean something in element text; quotes stay, since not every server
  // knows &apos;.
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

DesktopNotifier::DesktopNotifier(std::function<bool()> packaged, std::function<std::optional<std::string>()> app_id)
    : packaged_(std::move(packaged)), app_id_(std::move(app_id)) {}

// A packaged installation without an app id is turned down before any bus call. Off the main
// thread the result tells what the bus answered; on it, an empty result means only that the work
// was handed over.
std::optional<std::string> DesktopNotifier::show(const std::string& identifier, std::string_view title,
                                                 std::string_view body) {
  const bool packaged = packaged_();
  if (packaged && !app_id_()) return std::string(kNoAppUserModelId);
  std::string title_text = valid_utf8(title);
  std::string body_text = valid_utf8(body);
  if (!on_main_thread()) return send_now(packaged, identifier, title_text, body_text);

  // The task may outlive this call, so it holds copies of the texts and identifier, and not the
  // caller's string views or this object.
  base::spawn_blocking([packaged, identifier, title_text = std::move(title_text), body_text = std::move(body_text)] {
    if (auto error = send_now(packaged, identifier, title_text, body_text))
      base::log_line("[notifications] could not show a notification: " + *error);
  });
  return std::nullopt;
}

void use_notifier(Notifier* notifier) { g_notifier_in_use.store(notifier); }

// The pointer is loaded once, so the one tested is the one called. The desktop notifier is built
// at the first call that needs it; C++ makes that initialisation happen once even when threads
// race.
std::optional<std::string> show_notification(AppHandle& app, std::string_view title, std::string_view body) {
  if (Notifier* notifier = g_notifier_in_use.load()) return notifier->show(app.identifier(), title, body);
  static DesktopNotifier desktop;
  return desktop.show(app.identifier(), title, body);
}

}  // namespace pommeray::platform
