/*
 * Asks the file manager over D-Bus in two asynchronous steps: show_item_in_folder requests the
 * session bus, on_bus sends the call and on_shown reads the reply. One heap-allocated Call, with
 * the callback and the file's URI, travels along as the raw user data; each step takes it back
 * into a unique_ptr at once, so an early return frees it. Both the failures and the success end in
 * finish.
 */
#include "platform/file_manager.h"

#include <gio/gio.h>

#include <exception>
#include <memory>
#include <utility>

#include "base/log.h"

namespace pommeray::platform {
namespace {

using Done = std::function<void(std::optional<std::string>)>;

struct Call {
  Done done;
  std::string uri;
};

void finish(std::unique_ptr<Call> call, std::optional<std::string> failure) {
  // The callers are GLib callbacks, and an exception must not unwind through C frames, so whatever
  // done throws ends in the log.
  try {
    if (call->done) call->done(std::move(failure));
  } catch (const std::exception& e) {
    base::log_line(std::string("[window] showing a file could not be reported: ") + e.what());
  } catch (...) {
    base::log_line("[window] showing a file could not be reported");
  }
}

// Takes ownership of error and frees it; the caller's own pointer dangles afterwards and must not
// be used again.
std::string reason_of(GError* error, const char* otherwise) {
  std::string reason = error != nullptr && error->message != nullptr ? error->message : otherwise;
  g_clear_error(&error);
  return reason;
}

void on_shown(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Call> call(static_cast<Call*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply == nullptr) {
    finish(std::move(call), reason_of(error, "the file manager did not answer"));
    return;
  }
  g_variant_unref(reply);
  finish(std::move(call), std::nullopt);
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Call> call(static_cast<Call*>(data));
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (bus == nullptr) {
    finish(std::move(call), reason_of(error, "no session bus"));
    return;
  }
  // The ^as format reads a null-terminated array and copies its strings, so uris need not outlive
  // this call.
  const char* uris[] = {call->uri.c_str(), nullptr};
  GVariant* arguments = g_variant_new("(^ass)", uris, "");
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                         nullptr, on_shown, call.release());
  // Drops only this function's reference; GIO keeps the connection alive for the pending call.
  g_object_unref(bus);
}

}  // namespace

void show_item_in_folder(const std::filesystem::path& file, std::function<void(std::optional<std::string>)> done) {
  GFile* g_file = g_file_new_for_path(file.c_str());
  char* uri = g_file_get_uri(g_file);
  g_object_unref(g_file);
  auto call = std::make_unique<Call>(Call{std::move(done), uri});
  g_free(uri);
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, call.release());
}

}  // namespace pommeray::platform
