/*
 * Parses address text through GLib's GUri into a normalised WebAddress, and sorts a host string
 * into name, public address, local address or unreadable. Both parsing entry points end in read,
 * which folds case, drops a default port and writes the text out again, so addresses that differ
 * only there compare equal. The host check works on the string alone: a colon leads to the IPv6
 * branch, otherwise the dot-separated labels decide between a name and an IPv4 number. Both
 * branches share one table of local IPv4 ranges.
 */
#include "bridge/address.h"

#include <gio/gio.h>
#include <glib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ascii.h"

namespace pommeray::bridge {
namespace {

struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using Uri = std::unique_ptr<GUri, UriUnref>;

// The user and the password apart, and a default port dropped (an empty path also becomes "/").
constexpr auto kFlags =
    static_cast<GUriFlags>(G_URI_FLAGS_HAS_PASSWORD | G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE);

// GLib gives null for a part the address lacks; that becomes an empty string here.
std::string lower(const char* text) { return base::ascii_lower(text != nullptr ? text : ""); }

// The -1 for other schemes is also GUri's value for "no port", so read keeps an explicit port on
// them.
int default_port(const std::string& scheme) {
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "ftp") return 21;
  return -1;
}

// Borrows uri; the caller still owns it. The text is built from the cleaned parts, so it agrees
// with the separate fields.
std::optional<WebAddress> read(GUri* uri) {
  WebAddress address;
  address.scheme = lower(g_uri_get_scheme(uri));
  address.host = lower(g_uri_get_host(uri));
  const char* user = g_uri_get_user(uri);
  const char* password = g_uri_get_password(uri);
  address.has_user = user != nullptr && *user != '\0';
  address.has_password = password != nullptr && *password != '\0';
  int port = g_uri_get_port(uri);
  if (port == default_port(address.scheme)) port = -1;
  if (port >= 0) address.port = port;

  // Written again with the normalised scheme, host and port; an empty user part is dropped.
  if (!address.has_user && !address.has_password) user = password = nullptr;
  const char* host = g_uri_get_host(uri) != nullptr ? address.host.c_str() : nullptr;
  Uri rebuilt(g_uri_build_with_user(kFlags, address.scheme.c_str(), user, password, g_uri_get_auth_params(uri), host,
                                    port, g_uri_get_path(uri), g_uri_get_query(uri), g_uri_get_fragment(uri)));
  if (!rebuilt) return std::nullopt;
  char* text = g_uri_to_string(rebuilt.get());
  if (text == nullptr) return std::nullopt;
  address.text = text;
  g_free(text);
  return address;
}

// ---- hosts as addresses

std::vector<std::string_view> labels_of(std::string_view host) {
  // The views point into host and live no longer than its storage. There is at least one label,
  // even for an empty host, and "a.b." gives "a", "b" and an empty one.
  std::vector<std::string_view> labels;
  for (std::size_t start = 0;;) {
    const std::size_t dot = host.find('.', start);
    labels.push_back(host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return labels;
    start = dot + 1;
  }
}

// One label of an IPv4 address: decimal, octal after a leading "0", hexadecimal after "0x".
// Beyond 32 bits the value stays at 2^32, past every bound, rather than wrap.
std::optional<std::uint64_t> ipv4_number(std::string_view label) {
  if (label.empty()) return std::nullopt;
  unsigned radix = 10;
  if (label.size() >= 2 && label[0] == '0' && (label[1] == 'x' || label[1] == 'X')) {
    radix = 16;
    label.remove_prefix(2);
  } else if (label.size() >= 2 && label[0] == '0') {
    radix = 8;
    label.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (const char c : label) {
    const int digit = g_ascii_xdigit_value(c);
    if (digit < 0 || static_cast<unsigned>(digit) >= radix) return std::nullopt;
    // The cap is applied at each digit: the product stays near 2^36 at most, so 64 bits cannot
    // wrap before it.
    value = std::min<std::uint64_t>(value * radix + static_cast<unsigned>(digit), std::uint64_t{1} << 32);
  }
  return value;
}

// Browsers read a host as IPv4 when its last label (a final empty one aside) is a number.
bool ends_in_a_number(std::vector<std::string_view> labels) {
  if (labels.back().empty()) {
    if (labels.size() == 1) return false;
    labels.pop_back();
  }
  const std::string_view last = labels.back();
  // Digits alone are enough: "08" is no valid octal, yet it must count as a number so that
  // host_kind answers unreadable and not name.
  if (!last.empty() && std::all_of(last.begin(), last.end(), [](char c) { return g_ascii_isdigit(c); })) return true;
  return ipv4_number(last).has_value();
}

// Up to four labels; the last one fills the bytes the others leave.
std::optional<std::uint32_t> ipv4_address(std::vector<std::string_view> labels) {
  if (labels.size() > 1 && labels.back().empty()) labels.pop_back();
  if (labels.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const auto label : labels) {
    const auto number = ipv4_number(label);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  const std::size_t count = numbers.size();
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // With count labels the last one covers 5 - count bytes: below 256 for four labels, below 2^24
  // for two, below 2^32 for one, which also turns away the capped value.
  if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
  std::uint64_t address = numbers.back();
  // "127.1" becomes 127 << 24 plus 1, which is 0x7F000001.
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

bool local_ipv4(std::uint32_t address) {
  const auto within = [address](std::uint32_t network, int bits) { return (address >> (32 - bits)) == (network >> (32 - bits)); };
  return within(0x00000000, 8)      // unspecified ("this network")
         || within(0x7F000000, 8)   // loopback
         || within(0x0A000000, 8)   // private
         || within(0xAC100000, 12)  // private
         || within(0xC0A80000, 16)  // private
         || within(0xA9FE0000, 16);  // link-local
}

HostKind ipv6_kind(std::string_view text) {
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  GInetAddress* parsed = g_inet_address_new_from_string(std::string(text).c_str());
  if (parsed == nullptr) return HostKind::unreadable;
  std::array<std::uint8_t, 16> b{};
  const bool v6 = g_inet_address_get_family(parsed) == G_SOCKET_FAMILY_IPV6;
  // The bytes belong to parsed, so they are copied out before it is released.
  if (v6) std::copy_n(g_inet_address_to_bytes(parsed), b.size(), b.begin());
  g_object_unref(parsed);
  if (!v6) return HostKind::unreadable;

  const bool zero_prefix = std::all_of(b.begin(), b.begin() + 10, [](std::uint8_t x) { return x == 0; });
  if (zero_prefix && b[10] == 0xFF && b[11] == 0xFF) {  // IPv4-mapped
    const std::uint32_t v4 = std::uint32_t{b[12]} << 24 | std::uint32_t{b[13]} << 16 | std::uint32_t{b[14]} << 8 | b[15];
    return local_ipv4(v4) ? HostKind::local_address : HostKind::public_address;
  }
  const bool zero_but_last = zero_prefix && b[10] == 0 && b[11] == 0 && b[12] == 0 && b[13] == 0 && b[14] == 0;
  // The masks leave out the bits beyond each prefix: 0xFE accepts first bytes FC and FD, and 0xC0
  // accepts second bytes 80 to BF for link-local.
  const bool local = (zero_but_last && b[15] <= 1)                  // unspecified, loopback
                     || (b[0] & 0xFE) == 0xFC                        // unique local (private)
                     || (b[0] == 0xFE && (b[1] & 0xC0) == 0x80)      // link-local
                     || (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0);     // site-local, the old private range
  return local ? HostKind::local_address : HostKind::public_address;
}

}  // namespace

HostKind host_kind(std::string_view host) {
  if (host.empty()) return HostKind::unreadable;
  if (host.find(':') != std::string_view::npos) return ipv6_kind(host);
  const auto labels = labels_of(host);
  // A host counts as IPv4 by its last label alone, so "1.2.3.4.5" does not fall back to a name: it
  // has too many labels and comes out unreadable.
  if (!ends_in_a_number(labels)) return HostKind::name;
  const auto v4 = ipv4_address(labels);
  if (!v4) return HostKind::unreadable;
  return local_ipv4(*v4) ? HostKind::local_address : HostKind::public_address;
}

std::optional<WebAddress> parse_web_address(std::string_view text) {
  // GLib needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  Uri uri(g_uri_parse(copy.c_str(), kFlags, nullptr));
  if (!uri) return std::nullopt;
  return read(uri.get());
}

std::optional<WebAddress> resolve_web_address(const WebAddress& base, std::string_view relative) {
  Uri base_uri(g_uri_parse(base.text.c_str(), kFlags, nullptr));
  if (!base_uri) return std::nullopt;
  const std::string copy(relative);
  // relative may carry its own host: "//other.example/x" replaces the base's, so a check made on
  // base does not hold for the result.
  Uri resolved(g_uri_parse_relative(base_uri.get(), copy.c_str(), kFlags, nullptr));
  if (!resolved) return std::nullopt;
  return read(resolved.get());
}

}  // namespace pommeray::bridge
