#pragma once
// What a command body of the scanning subsystem answers: the reply's JSON value, or the
// sentence the call is rejected with.
#include <string>
#include <string_view>
#include <variant>

#include "base/json.h"

namespace pommeray::scan {

using CommandResult = std::variant<Json, std::string>;

inline constexpr std::string_view kLockedRefusal = "Vantrelle is locked on this computer. Enter the PIN first.";

}  // namespace pommeray::scan
