#include "bridge/address.h"

#include <glib.h>

#include <cctype>
#include <memory>
#include <string>

namespace pommeray::bridge {
namespace {

struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using Uri = std::unique_ptr<GUri, UriUnref>;

// The user and the password apart, and a default port dropped (an empty path also becomes "/").
constexpr auto kFlags =
    static_cast<GUriFlags>(G_URI_FLAGS_HAS_PASSWORD | G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE);

std::string lower(const char* text) {
  std::string out = text != nullptr ? text : "";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

int default_port(const std::string& scheme) {
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "ftp") return 21;
  return -1;
}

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

}  // namespace

std::optional<WebAddress> parse_web_address(std::string_view text) {
  const std::string copy(text);
  Uri uri(g_uri_parse(copy.c_str(), kFlags, nullptr));
  if (!uri) return std::nullopt;
  return read(uri.get());
}

std::optional<WebAddress> resolve_web_address(const WebAddress& base, std::string_view relative) {
  Uri base_uri(g_uri_parse(base.text.c_str(), kFlags, nullptr));
  if (!base_uri) return std::nullopt;
  const std::string copy(relative);
  Uri resolved(g_uri_parse_relative(base_uri.get(), copy.c_str(), kFlags, nullptr));
  if (!resolved) return std::nullopt;
  return read(resolved.get());
}

}  // namespace pommeray::bridge
