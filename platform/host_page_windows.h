#pragma once
// The outside-page windows of platform/page_window.h over the webview host: each operation
// runs on the main thread, at once when called there, else posted there while its caller waits.
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop_host.h"
#include "platform/page_window.h"

namespace pommeray::platform {

class HostPageWindows final : public PageWindows {
 public:
  explicit HostPageWindows(DesktopHost& host) : host_(host) {}

  bool exists(std::string_view label) override;
  std::optional<std::string> create(const PageWindowSpec& spec) override;
  bool visible(std::string_view label) override;

  std::optional<std::string> unminimise(std::string_view label) override;
  std::optional<std::string> show(std::string_view label) override;
  std::optional<std::string> focus(std::string_view label) override;
  std::optional<std::string> hide(std::string_view label) override;
  std::optional<std::string> destroy(std::string_view label) override;

  std::optional<std::string> current_address(std::string_view label) override;
  std::optional<std::string> reload(std::string_view label) override;
  std::optional<std::string> navigate(std::string_view label, std::string_view address) override;

  void run_script(std::string_view label, std::string script, std::size_t max_length,
                  std::function<void(ScriptAnswer)> done) override;

 private:
  DesktopHost& host_;
};

}  // namespace pommeray::platform
