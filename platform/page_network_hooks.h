#pragma once
// Test builds only: the page windows' network as the tests set it, so that a loopback server
// can stand in for the outside system under its real host names. Release builds have none of it.
#ifdef POMMERAY_TEST_HOOKS
#include <webkit2/webkit2.h>

#include <string_view>

namespace pommeray::platform {

inline constexpr const char* kTestPageProxyVariable = "POMMERAY_TEST_PAGE_PROXY";
inline constexpr const char* kTestPageCertVariable = "POMMERAY_TEST_PAGE_CERT";

// Whether address is a proxy the tests may set: "http://127.0.0.1:" and a port, nothing more.
bool loopback_proxy_address(std::string_view address);

// Sends the data manager's traffic through POMMERAY_TEST_PAGE_PROXY, when it is set.
void apply_test_page_proxy(WebKitWebsiteDataManager* data);
// Trusts the certificate in POMMERAY_TEST_PAGE_CERT (PEM) for each DNS name it carries, when set.
void apply_test_page_certificate(WebKitWebContext* context);

}  // namespace pommeray::platform
#endif
