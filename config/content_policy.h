#pragma once
// The pages' content security policy: the fixed base of app_config.h, the map tile server
// admitted for images, and sources added to one directive.
#include <string>
#include <string_view>

namespace pommeray::config {

// The origin ("https://tile.example.org", with ":port" when given) of a tile address such as
// "https://tile.openstreetmap.org/{z}/{x}/{y}.png"; empty when it is not http or https with a
// plain host name or address, an optional port and then a path. Nothing else (a user name,
// a wildcard, a quote or ';') can reach the policy through it.
constexpr std::string_view tile_origin(std::string_view address) {
  std::size_t at = 0;
  if (address.starts_with("https://")) at = 8;
  else if (address.starts_with("http://")) at = 7;
  else return {};
  const std::size_t host = at;
  auto host_char = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
  };
  while (at < address.size() && host_char(address[at])) ++at;
  if (at == host || address[host] == '.' || address[host] == '-' || address[at - 1] == '.' || address[at - 1] == '-') {
    return {};
  }
  if (at < address.size() && address[at] == ':') {
    const std::size_t digits = ++at;
    unsigned port = 0;
    while (at < address.size() && address[at] >= '0' && address[at] <= '9' && at - digits < 5) {
      port = port * 10 + static_cast<unsigned>(address[at] - '0');
      ++at;
    }
    if (at == digits || port == 0 || port > 65535) return {};
  }
  if (at >= address.size() || address[at] != '/') return {};
  return address.substr(0, at);
}

// `policy` with `sources` (" 'sha256-…'", " https://host") added to `directive`. Without that
// directive default-src stands for it, so a copy of default-src with the sources is added;
// without either nothing restricts that kind, and the policy stays as it is.
std::string with_sources(std::string_view policy, std::string_view directive, std::string_view sources);

// The base policy with the tile address's origin admitted for images (img-src) and nothing
// else; the base policy as it is when the address names no usable origin.
std::string page_content_policy(std::string_view tile_address);

}  // namespace pommeray::config
