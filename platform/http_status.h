#pragma once
// The status of an HTTP answer as people read it: the code and its standard reason phrase.
#include <string>
#include <string_view>

namespace pommeray::platform {

// The standard reason phrase of a status code; empty for a code that has none.
std::string_view reason_phrase(long status);

// "503 Service Unavailable"; a code without a standard reason phrase gets
// "<unknown status code>".
std::string status_with_reason(long status);

}  // namespace pommeray::platform
