#pragma once
// Opening web, mail and telephone addresses with the user's default program.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pommeray::platform {

// Hands a checked address to the desktop; returns none on success or the reason it failed.
using UriLauncher = std::function<std::optional<std::string>(const std::string& uri)>;

// The real launcher: g_app_info_launch_default_for_uri, never a shell.
UriLauncher default_uri_launcher();

// Parses url strictly and refuses anything but an absolute http(s) address with a host, or a
// mailto: or tel: address. Returns none when the address was handed to the launcher, or the
// sentence saying why it was refused or could not be opened.
class Opener {
 public:
  using Done = std::function<void(std::optional<std::string> refused)>;

  explicit Opener(UriLauncher launcher = default_uri_launcher());
  [[nodiscard]] std::optional<std::string> open_address(std::string_view url) const;
  // The same on the blocking pool: launching may wait on a D-Bus round trip or the disk, which
  // the window's thread never does. Returns at once; done gets the outcome there. Any thread.
  void open_address_later(std::string url, Done done) const;

 private:
  UriLauncher launcher_;
};

// open_address and open_address_later on an Opener with the real launcher.
[[nodiscard]] std::optional<std::string> open_address(std::string_view url);
void open_address_later(std::string url, Opener::Done done);

// The address as it would be launched, or none when it lies outside the opener's scope.
std::optional<std::string> openable_address(std::string_view url);

inline constexpr const char* kAddressNotOpenable =
    "Vantrelle opens only web, mail and telephone addresses (http, https, mailto and tel).";

}  // namespace pommeray::platform
