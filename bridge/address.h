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

// What a parsed address's host (WebAddress::host) is, read as browsers read hosts: a host
// whose last label is a number is an IPv4 address in any of its spellings ("127.1",
// "0x7f000001", "2130706433", "0177.0.0.1"), one with a colon an IPv6 address, whose
// IPv4-mapped form counts as its IPv4 address. Names are not looked up.
enum class HostKind {
  name,
  public_address,
  local_address,  // loopback, private, link-local or unspecified: this computer or its network
  unreadable,     // neither a name nor an address a browser would take
};
HostKind host_kind(std::string_view host);

}  // namespace pommeray::bridge
