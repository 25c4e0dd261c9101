#pragma once
// Web addresses as the bridge compares them: parsed by the standard rules, scheme and host in
// lower case, a port equal to the scheme's default dropped.
#include <optional>
#include <string>
#include <string_view>

namespace pommeray::bridge {

struct WebAddress {
  std::string text;    // the whole address, normalised
  std::string scheme;  // lower case, without ":"
  std::string host;    // lower case; empty when it has none
  std::optional<int> port;  // none when absent or the scheme's default
  bool has_user = false;
  bool has_password = false;
  bool operator==(const WebAddress&) const = default;
};

// An absolute address; none when it does not parse.
std::optional<WebAddress> parse_web_address(std::string_view text);
// relative resolved against base; none when it cannot be.
std::optional<WebAddress> resolve_web_address(const WebAddress& base, std::string_view relative);

}  // namespace pommeray::bridge
