#pragma once
// What subsystem code sees of the running application. The GTK implementation is
// platform/webview_host.h (through platform/desktop_host.h); tests use platform/fakes/fake_app.h.
#include <functional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace pommeray::platform {

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // The configuration's identifier: credential-store service name and data-folder name.
  virtual const std::string& identifier() const = 0;

  // Sends an event to the listeners of the main window's pages. Any thread.
  virtual void emit(std::string_view event, Json payload) = 0;

  // Runs fn on the GTK main thread. Any thread; never waits.
  virtual void post_to_main(std::function<void()> fn) = 0;

  // Ends the event loop; the process then ends with this status.
  virtual void request_exit(int status) = 0;
};

}  // namespace pommeray::platform
