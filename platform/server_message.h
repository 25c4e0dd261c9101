#pragma once
// The message the service puts in a refusal's body.
#include <optional>
#include <string>
#include <string_view>

namespace pommeray::platform {

// The body's "message": a text, or a list whose texts are joined with "; ". None when the body
// is no JSON object or its "message" is neither.
std::optional<std::string> server_message(std::string_view body);

// The body's message when it gives some text, else "The server refused the {what} ({status})."
std::string refusal_sentence(long status, std::string_view body, std::string_view what);

}  // namespace pommeray::platform
