#pragma once
// The text a page's relay posts for one call: {"id": n, "cmd": "...", "args": {...}} or
// {"id": n, "cmd": "...", "bytes": true} for a raw byte payload.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace pommeray::platform {

struct ChannelMessage {
  std::int64_t id = 0;
  std::string command;
  std::optional<Json> args;  // absent for a byte payload
};

inline constexpr int kMaxJsonDepth = 64;

// Strict: anything but the shapes above is refused.
std::optional<ChannelMessage> parse_channel_message(std::string_view text);

// Whether a JSON text nests deeper than max_depth (counted outside strings).
bool json_too_deep(std::string_view text, int max_depth);

// The relay's answer envelope.
std::string answer_envelope(std::int64_t id, bool ok, const Json& value);

}  // namespace pommeray::platform
