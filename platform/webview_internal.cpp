#include "platform/webview_internal.h"

#include <glib.h>

namespace pommeray::platform::internal {

std::string address_for_log(std::string_view address) {
  if (address.empty()) return {};
  const std::string text(address);
  // Kept encoded: the log shows the address as it came, never decoded control characters.
  GUri* uri = g_uri_parse(text.c_str(), static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED),
                          nullptr);
  if (!uri) return "(an address that does not parse)";
  std::string shown;
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  if (host && *host) {
    char* joined = g_uri_join(G_URI_FLAGS_ENCODED, scheme, nullptr, host, g_uri_get_port(uri), g_uri_get_path(uri),
                              nullptr, nullptr);
    shown = joined;
    g_free(joined);
  } else if (std::string_view(scheme) == "about") {
    shown = std::string("about:") + g_uri_get_path(uri);  // a fixed word: blank, srcdoc
  } else {
    shown = std::string(scheme) + ":";  // the rest of a data:, javascript: or mailto: address is content
  }
  g_uri_unref(uri);
  return shown;
}

}  // namespace pommeray::platform::internal
