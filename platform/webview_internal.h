#pragma once
// Helpers shared by the parts of the webview host; not for use outside platform/.
#include <string>
#include <string_view>

namespace pommeray::platform::internal {

// An address as a log line may show it: scheme, host, port and path, without user, query or
// fragment (they may carry a code or a token); only the scheme of one without a host.
std::string address_for_log(std::string_view address);

}  // namespace pommeray::platform::internal
