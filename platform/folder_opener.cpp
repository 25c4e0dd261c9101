/*
 * Turns the folder into a URI and has GIO start the default handler for it without waiting. The
 * callback moves to the heap as the launch's user data; on_launched takes it back, calls it with
 * none or the reason, and frees it.
 */
#include "platform/folder_opener.h"

#include <gio/gio.h>

#include <exception>
#include <memory>
#include <utility>

#include "base/log.h"
#include "platform/outside_programs.h"

namespace pommeray::platform {
namespace {

using Done = std::function<void(std::optional<std::string>)>;

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Done> done(static_cast<Done*>(data));
  GError* error = nullptr;
  std::optional<std::string> failure;
  if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
    failure = error != nullptr && error->message != nullptr ? error->message : "no program is set up to open folders";
    g_clear_error(&error);
  }
  // Nothing may unwind into GLib, which called this function, so an exception from the callback is
  // logged instead.
  try {
    if (*done) (*done)(std::move(failure));
  } catch (const std::exception& e) {
    base::log_line(std::string("[window] opening a folder could not be reported: ") + e.what());
  } catch (...) {
    base::log_line("[window] opening a folder could not be reported");
  }
}

}  // namespace

void open_folder(const std::filesystem::path& folder, std::function<void(std::optional<std::string>)> done) {
  GFile* file = g_file_new_for_path(folder.c_str());
  char* uri = g_file_get_uri(file);
  g_object_unref(file);
  GAppLaunchContext* context = outside_launch_context();
  // GIO keeps its own copy of the URI and its own reference to the context, so both are released
  // right below while the launch is still running.
  g_app_info_launch_default_for_uri_async(uri, context, nullptr, on_launched, new Done(std::move(done)));
  g_object_unref(context);
  g_free(uri);
}

}  // namespace pommeray::platform
