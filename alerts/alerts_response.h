#pragma once
// Reading the body of the alerts answer: an object whose "items" is the list, or the bare list.
// One invalid alert makes the whole answer unreadable; nothing of it is used.
#include <optional>
#include <string_view>
#include <vector>

#include "alerts/alert.h"

namespace pommeray::alerts {

// The alerts in the server's order, or none when the body is not exactly one alerts answer
// (only blanks, tabs, carriage returns and line feeds may stand around the value).
std::optional<std::vector<Alert>> decode_alerts_response(std::string_view body);

}  // namespace pommeray::alerts
