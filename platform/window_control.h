#pragma once
// What the shell does to the program's windows, found by label ("main", "quarro"). The
// webview host's windows are platform/host_windows.h; tests use platform/fakes/fake_windows.h.
// Main thread only.
#include <string_view>

namespace pommeray::platform {

class WindowControl {
 public:
  virtual ~WindowControl() = default;

  virtual bool exists(std::string_view label) const = 0;
  // Unminimises, shows and focuses the window, in this order; false when there is none.
  virtual bool show(std::string_view label) = 0;
  virtual void hide(std::string_view label) = 0;
  virtual void minimise(std::string_view label) = 0;
  // The page zoom of the window's webview; false when it could not be set.
  virtual bool set_zoom(std::string_view label, double factor) = 0;
  virtual void reload(std::string_view label) = 0;
};

}  // namespace pommeray::platform
