/*
 * Applies two environment variables to the page windows' network in builds with
 * POMMERAY_TEST_HOOKS. The proxy goes to the data manager and the certificate to the web context.
 * An unset or empty variable changes nothing, and an unusable one is logged and then ignored.
 */
#include "platform/page_network_hooks.h"

#ifdef POMMERAY_TEST_HOOKS
#include <cstdlib>
#include <string>

#include "base/log.h"

namespace pommeray::platform {

bool loopback_proxy_address(std::string_view address) {
  constexpr std::string_view kPrefix = "http://127.0.0.1:";
  if (!address.starts_with(kPrefix)) return false;
  const std::string_view port = address.substr(kPrefix.size());
  // One to five characters without a leading zero: 8080 goes on to the digit check, while 080 and
  // 123456 are refused.
  if (port.empty() || port.size() > 5 || port.front() == '0') return false;
  for (char c : port)
    if (c < '0' || c > '9') return false;
  // At most five digits are left, so stoi sees no more than 99999 and cannot overflow; 65535
  // passes and 65536 does not.
  return std::stoi(std::string(port)) <= 65535;
}

void apply_test_page_proxy(WebKitWebsiteDataManager* data) {
  const char* proxy = std::getenv(kTestPageProxyVariable);
  if (proxy == nullptr || *proxy == '\0') return;
  if (!loopback_proxy_address(proxy)) {
    base::log_line(std::string("[window] ") + kTestPageProxyVariable + " is not an http://127.0.0.1:PORT address; not used");
    return;
  }
  WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy, nullptr);
  webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
  webkit_network_proxy_settings_free(settings);
}

void apply_test_page_certificate(WebKitWebContext* context) {
  const char* file = std::getenv(kTestPageCertVariable);
  if (file == nullptr || *file == '\0') return;
  GError* error = nullptr;
  GTlsCertificate* certificate = g_tls_certificate_new_from_file(file, &error);
  if (certificate == nullptr) {
    base::log_line(std::string("[window] the certificate in ") + kTestPageCertVariable +
                   " could not be read: " + (error ? error->message : "unknown"));
    if (error) g_error_free(error);
    return;
  }
  // A certificate without DNS names gives null here, and then no host is allowed.
  if (GPtrArray* names = g_tls_certificate_get_dns_names(certificate)) {
    for (guint i = 0; i < names->len; ++i) {
      gsize size = 0;
      const auto* bytes = static_cast<const char*>(g_bytes_get_data(static_cast<GBytes*>(names->pdata[i]), &size));
      // The bytes carry a length and need not end in a zero, so they are copied into a string
      // before c_str() is used.
      const std::string host(bytes, size);
      webkit_web_context_allow_tls_certificate_for_host(context, certificate, host.c_str());
    }
    g_ptr_array_unref(names);
  }
  g_object_unref(certificate);
}

}  // namespace pommeray::platform
#endif
