#include "platform/channel_message.h"

namespace pommeray::platform {

bool json_too_deep(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    else if (c == '{' || c == '[') {
      if (++depth > max_depth) return true;
    } else if (c == '}' || c == ']') --depth;
  }
  return false;
}

std::optional<ChannelMessage> parse_channel_message(std::string_view text) {
  if (json_too_deep(text, kMaxJsonDepth)) return std::nullopt;
  Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!message.is_object()) return std::nullopt;
  auto id = message.find("id");
  auto cmd = message.find("cmd");
  if (id == message.end() || !id->is_number_integer() || cmd == message.end() || !cmd->is_string())
    return std::nullopt;
  ChannelMessage out;
  out.id = id->get<std::int64_t>();
  out.command = cmd->get<std::string>();
  auto bytes = message.find("bytes");
  auto args = message.find("args");
  if (bytes != message.end()) {
    if (!bytes->is_boolean() || !bytes->get<bool>() || args != message.end()) return std::nullopt;
    return out;
  }
  if (args == message.end() || !args->is_object()) return std::nullopt;
  out.args = std::move(*args);
  return out;
}

std::string answer_envelope(std::int64_t id, bool ok, const Json& value) {
  Json envelope = {{"id", id}, {"ok", ok}};
  envelope[ok ? "value" : "error"] = value;
  return envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace pommeray::platform
