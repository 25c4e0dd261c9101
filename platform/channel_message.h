#pragma once
// The text a page's relay posts for one call: {"id": n, "cmd": "...", "args": {...}} or
// {"id": n, "cmd": "...", "bytes": true} for a raw byte payload.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace pommeray::platform {

struct ChannelMessage {
  std::int64_t id = 0;
  std::string command;
  std::optional<Json> args;  // absent for a byte payload
  // Keys the text gave twice inside args (args keeps the last copy), as JSON pointers from
  // args: "/settings/quarroEnabled"; "" when args itself was given twice.
  std::vector<std::string> repeated_keys;
};

inline constexpr int kMaxJsonDepth = 64;

// Strict: anything but the shapes above is refused.
std::optional<ChannelMessage> parse_channel_message(std::string_view text);

// The id of a message parse_channel_message refused, so that the page's call still settles:
// the top-level "id" when it is an integer met before anything nests deeper than the reader
// allows; 0 otherwise.
std::int64_t recover_call_id(std::string_view text);

// The relay's answer envelope.
std::string answer_envelope(std::int64_t id, bool ok, const Json& value);

}  // namespace pommeray::platform
