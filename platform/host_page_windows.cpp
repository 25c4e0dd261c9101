/*
 * Carries out page window operations on GTK's main thread, whichever thread asks. Apart from
 * run_script, the methods go through on_main, which runs the work in place or waits for the main
 * thread to do it. run_script does not wait for its result: it starts the script, and WebKit's
 * callback or the view's destruction later ends it through one shared ScriptCall.
 */
#include "platform/host_page_windows.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <exception>
#include <memory>
#include <utility>

#include "base/log.h"
#include "platform/atomic_file.h"
#include "platform/main_thread.h"
#include "platform/webview_host.h"

namespace pommeray::platform {
namespace {

using Outcome = std::optional<std::string>;

// Runs fn on the main thread and gives its result; gone when the main loop ended first (then
// it never will) or fn threw.
template <class Fn>
auto on_main(AppHandle& app, Fn fn, decltype(fn()) gone) -> decltype(fn()) {
  using Result = decltype(fn());
  // Waiting for the main thread on the main thread would never end, so there the work runs in
  // place.
  if (on_main_thread()) return fn();
  std::optional<Result> result;
  // The lambda may refer to this frame's locals because the call waits for it. A true return means
  // result was filled.
  if (!run_on_main_and_wait(app, [&] { result.emplace(fn()); })) return gone;
  return std::move(*result);
}

// Given as `gone` where none means success, so that work that never ran is not taken for done.
const Outcome kMainThreadGone = "the main thread no longer takes work";

// Also the answer for the main window's label, since page_window gives null for it.
Outcome no_window(std::string_view label) { return "there is no " + std::string(label) + " window"; }

// Page windows only: the main window is not an outside page.
GtkWindow* page_window(DesktopHost& host, std::string_view label) {
  GtkWindow* window = host.window(label);
  return page_window_view(window) != nullptr ? window : nullptr;
}

void log_window(std::string_view label, std::string_view what) {
  base::log_line("[window] " + std::string(label) + " window " + std::string(what));
}

// Acts on the page window on the main thread, logging `done` when given.
Outcome act_on_window(DesktopHost& host, std::string_view label, void (*act)(GtkWindow*), const char* done = nullptr) {
  // Lookup and action are one piece of work on the main thread, so the window cannot be destroyed
  // between the two.
  return on_main(
      host,
      [&]() -> Outcome {
        GtkWindow* window = page_window(host, label);
        if (window == nullptr) return no_window(label);
        act(window);
        if (done != nullptr) log_window(label, done);
        return std::nullopt;
      },
      kMainThreadGone);
}

// One script in flight. Main thread only. Its answer is given once: by WebKit's callback,
// or as dropped when the view goes first.
struct ScriptCall {
  // Emptied by the first answer, which is how a later one is told apart.
  std::function<void(ScriptAnswer)> done;
  std::size_t max_length = 0;
  bool view_gone = false;
  // Zero until the handler is connected.
  gulong on_view_destroyed = 0;
};
using CallHandle = std::shared_ptr<ScriptCall>;

// A destroyed view can lead here twice, from the work posted by its destroy handler and from
// WebKit's callback; the first to come wins. done is taken out before it runs, so a callback that
// leads back here finds nothing to call again.
void answer(const CallHandle& call, ScriptAnswer result) {
  if (!call->done) return;
  auto done = std::move(call->done);
  call->done = nullptr;
  // Nothing may unwind into GTK.
  try {
    done(std::move(result));
  } catch (const std::exception& e) {
    base::log_line(std::string("[window] a script's answer could not be handled: ") + e.what());
  } catch (...) {
    base::log_line("[window] a script's answer could not be handled");
  }
}

// The length first, from the string itself: a text too long is never copied out.
ScriptAnswer read_completion(JSCValue* value, std::size_t max_length) {
  if (!jsc_value_is_string(value)) return ScriptUnreadable{};
  JSCValue* length = jsc_value_object_get_property(value, "length");
  // A length that cannot be read becomes -1 and fails the check below. JavaScript counts UTF-16
  // units, not bytes: with max_length 4, "éééé" passes with 4 units and gives 8 bytes of UTF-8.
  const double units = length != nullptr && jsc_value_is_number(length) ? jsc_value_to_double(length) : -1;
  if (length != nullptr) g_object_unref(length);
  if (units < 0 || units > static_cast<double>(max_length)) return ScriptUnreadable{};
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  if (bytes == nullptr) return ScriptUnreadable{};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // Built from the size, so a NUL character inside the text does not cut it short.
  ScriptValue text{std::string(data != nullptr ? data : "", size)};
  g_bytes_unref(bytes);
  return text;
}

void on_evaluated(GObject* source, GAsyncResult* result, gpointer data) {
  // Frees only this callback's handle; the ScriptCall itself lives until the last handle is gone.
  std::unique_ptr<CallHandle> call(static_cast<CallHandle*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  ScriptCall& state = **call;
  // The handler may already have gone with the view, and GLib warns when an unknown id is
  // disconnected. Disconnecting also frees the handle the handler owns.
  if (state.on_view_destroyed != 0 && g_signal_handler_is_connected(source, state.on_view_destroyed))
    g_signal_handler_disconnect(source, state.on_view_destroyed);
  // Tested first, so once the view is destroyed even a finished result is answered as dropped, the
  // same as from the destroy handler.
  if (state.view_gone) {
    answer(*call, ScriptDropped{});
  } else if (error != nullptr) {
    answer(*call, ScriptRefused{error->message});
  } else if (value != nullptr) {
    answer(*call, read_completion(value, state.max_length));
  } else {
    answer(*call, ScriptDropped{});
  }
  if (value) g_object_unref(value);
  if (error) g_error_free(error);
}

}  // namespace

bool HostPageWindows::exists(std::string_view label) {
  // With the main loop gone, a window counts as missing.
  return on_main(host_, [&] { return page_window(host_, label) != nullptr; }, false);
}

std::optional<std::string> HostPageWindows::create(const PageWindowSpec& spec) {
  // The folder is made here, on the caller's thread: the main thread does no file work.
  if (!spec.data_dir.empty()) {
    if (auto failed = create_private_folders(spec.data_dir))
      return "the browsing data folder could not be made: " + failed.message();
  }
  // Reached only once the data folder is in place, or when the spec names none; a folder failure
  // returns before any window is made.
  return on_main(host_, [&] { return host_.create_page_window(spec); }, kMainThreadGone);
}

bool HostPageWindows::visible(std::string_view label) {
  return on_main(
      host_,
      [&] {
        GtkWindow* window = page_window(host_, label);
        return window != nullptr && gtk_widget_get_visible(GTK_WIDGET(window));
      },
      false);
}

// GTK passes this to the window manager as a request, so none means it was asked for, not that the
// window is already up.
std::optional<std::string> HostPageWindows::unminimise(std::string_view label) {
  return act_on_window(host_, label, [](GtkWindow* w) { gtk_window_deiconify(w); });
}

std::optional<std::string> HostPageWindows::show(std::string_view label) {
  return act_on_window(host_, label, [](GtkWindow* w) { gtk_widget_show(GTK_WIDGET(w)); }, "shown");
}

// gtk_window_present also shows a hidden window; that way of showing it writes no log line.
std::optional<std::string> HostPageWindows::focus(std::string_view label) {
  return act_on_window(host_, label, [](GtkWindow* w) { gtk_window_present(w); });
}

std::optional<std::string> HostPageWindows::hide(std::string_view label) {
  return act_on_window(host_, label, [](GtkWindow* w) { gtk_widget_hide(GTK_WIDGET(w)); }, "hidden");
}

// Destroying the window destroys its view too, so scripts still running there are answered as
// dropped.
std::optional<std::string> HostPageWindows::destroy(std::string_view label) {
  return act_on_window(host_, label, [](GtkWindow* w) { gtk_widget_destroy(GTK_WIDGET(w)); }, "destroyed");
}

// None stands for a missing window, a page without an address and an ended main loop alike;
// exists() can tell the first apart from the second.
std::optional<std::string> HostPageWindows::current_address(std::string_view label) {
  return on_main(
      host_,
      [&]() -> Outcome {
        WebKitWebView* view = page_window_view(host_.window(label));
        const char* address = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
        if (address == nullptr || *address == '\0') return std::nullopt;
        return std::string(address);
      },
      std::nullopt);
}

// None means the reload was started; the page loads after this returns.
std::optional<std::string> HostPageWindows::reload(std::string_view label) {
  return on_main(
      host_,
      [&]() -> Outcome {
        WebKitWebView* view = page_window_view(host_.window(label));
        if (view == nullptr) return no_window(label);
        webkit_web_view_reload(view);
        return std::nullopt;
      },
      kMainThreadGone);
}

// The address may stay a view into the caller's memory because on_main returns only when the work
// is over.
std::optional<std::string> HostPageWindows::navigate(std::string_view label, std::string_view address) {
  return on_main(
      host_,
      [&]() -> Outcome {
        // A refused address leaves the page as it is; that is no failure of the call.
        if (!load_in_page_window(host_.window(label), address)) return no_window(label);
        return std::nullopt;
      },
      kMainThreadGone);
}

void HostPageWindows::run_script(std::string_view label, std::string script, std::size_t max_length,
                                 std::function<void(ScriptAnswer)> done) {
  // Shared because the start function, the destroy handler and WebKit's callback each hold it, and
  // any of them may be the last to let go.
  auto call = std::make_shared<ScriptCall>();
  call->done = std::move(done);
  call->max_length = max_length;
  // May run after the caller has returned, so it owns its label and script, unlike the waiting
  // methods. It also uses this, so the HostPageWindows must still exist when it runs.
  auto start = [this, label = std::string(label), script = std::move(script), call] {
    WebKitWebView* view = page_window_view(host_.window(label));
    if (view == nullptr) {
      // Never inside the caller's own call.
      host_.post_to_main([call] { answer(call, ScriptDropped{}); });
      return;
    }
    // Connected before the script starts, so on_evaluated finds the id set and the view's end is
    // noticed from the first moment.
    call->on_view_destroyed = g_signal_connect_data(
        view, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
          // Copied out because data is freed with the handler, which can happen before the posted
          // work runs.
          CallHandle gone = *static_cast<CallHandle*>(data);
          gone->view_gone = true;
          // Not inside the destroy: the answer's handler may act on windows.
          post_to_main([gone] { answer(gone, ScriptDropped{}); });
        }),
        new CallHandle(call), +[](gpointer data, GClosure*) { delete static_cast<CallHandle*>(data); },
        G_CONNECT_DEFAULT);
    // The page's own world, top document.
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, on_evaluated, new CallHandle(call));
  };
  // From another thread the start is only posted, so the caller is not held up.
  if (on_main_thread())
    start();
  else
    host_.post_to_main(std::move(start));
}

}  // namespace pommeray::platform
