#pragma once
// Diagnostics: one line on standard error, beginning with the component in brackets.
// Never pass a token, a PIN, a verifier or a command's arguments.
#include <string_view>

namespace pommeray::base {

void log_line(std::string_view line);

}  // namespace pommeray::base
