#pragma once
// The webview host's windows as the shell acts on them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/desktop_host.h"
#include "platform/window_control.h"

namespace pommeray::platform {

class HostWindows final : public WindowControl {
 public:
  explicit HostWindows(DesktopHost& host) : host_(host) {}

  bool exists(std::string_view label) const override;
  bool show(std::string_view label) override;
  void hide(std::string_view label) override;
  void minimise(std::string_view label) override;
  bool set_zoom(std::string_view label, double factor) override;
  void reload(std::string_view label) override;

  // Asks decide at each close request of the window of that label, and of every window built
  // under that label later (a page window built again after a destroy, say); false keeps the
  // window open. True when such a window exists now.
  bool on_close_request(std::string_view label, std::function<bool()> decide);

 private:
  struct CloseRules;

  DesktopHost& host_;
  std::shared_ptr<CloseRules> close_rules_;  // shared with the host's listener
};

}  // namespace pommeray::platform
