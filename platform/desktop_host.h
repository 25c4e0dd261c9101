#pragma once
// What the application shell uses of the desktop webview layer: its windows and the command
// channel's sink. platform/webview_host.h implements it; tests use platform/fakes/fake_app.h.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app_handle.h"
#include "platform/ipc.h"
#include "platform/page_downloads.h"
#include "platform/page_window.h"

typedef struct _GtkWindow GtkWindow;

namespace pommeray::platform {

// The application's own commands. Returns false for a name it does not know.
using CommandSink = std::function<bool(Invocation)>;

// What must end before the event loop does: it gets a function to call, from any thread, once
// it has.
using ExitWork = std::function<void(std::function<void()> done)>;

class DesktopHost : public AppHandle {
 public:
  // Where the channel hands the calls that are not the framework's own.
  virtual void set_command_sink(CommandSink sink) = 0;

  // Creates the windows of the configuration: "main", hidden. Main thread.
  virtual void create_configured_windows() = 0;

  // The status the last request_exit asked for (0 until one did).
  virtual int exit_status() const = 0;

  // Once an exit is asked for, or the main window is gone, work runs while the event loop still
  // does (what it waits for may need the main thread), and the loop ends when work is done or
  // after limit at the latest. Main thread, before the loop runs.
  virtual void before_exit(ExitWork work, std::chrono::milliseconds limit) = 0;

  // From now on a download the main window's page starts of its own bytes is saved this way
  // (platform/page_downloads.h); until then, and for every other download, none is. Main thread.
  virtual void save_page_downloads(PageDownloadSaving saving) = 0;

  // The window of that label ("main", a popup's, a page window's), or none. Main thread.
  virtual GtkWindow* window(std::string_view label) const = 0;

  // Builds a window that shows an outside page (platform/page_window.h), hidden; window()
  // finds it by spec.label until it is destroyed. None when built, else the reason. Main thread;
  // spec.data_dir exists already (platform/host_page_windows.h makes it).
  virtual std::optional<std::string> create_page_window(const PageWindowSpec& spec) = 0;

  // fn runs for every window built from now on under a label of its own ("main", page
  // windows), once window() finds it. Main thread.
  virtual void on_window_built(std::function<void(std::string_view label, GtkWindow* window)> fn) = 0;
};

}  // namespace pommeray::platform
