#pragma once
// The page scripts of our webview layer, compiled in from platform/scripts/.
#include <string_view>

namespace pommeray::platform {
extern const std::string_view kBridgeScript;
extern const std::string_view kRelayScript;
extern const std::string_view kLinkClickScript;
}  // namespace pommeray::platform
