#pragma once
// File names on Linux are bytes; what is shown or stored as text must be valid UTF-8.
#include <string>
#include <string_view>

namespace pommeray::platform {

// bytes with each invalid UTF-8 sequence replaced by U+FFFD.
std::string display_text(std::string_view bytes);

}  // namespace pommeray::platform
