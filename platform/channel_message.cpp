/*
 * Turns the JSON text of one call into a ChannelMessage and builds the answer text.
 * parse_channel_message reads the whole document and checks its shape; for a text it refuses,
 * recover_call_id makes a separate pass with IdFinder, which follows parser events without
 * building a document. answer_envelope pairs an id with a value or an error.
 */
#include "platform/channel_message.h"

#include <cstdint>
#include <string>

#include "base/strict_json.h"

namespace pommeray::platform {
namespace {

// Looks only for the top-level "id" of a message that could not be read, and gives up at the
// same depth as the reader: what nests deeper is never parsed.
class IdFinder final : public nlohmann::json_sax<Json> {
 public:
  // Survives an early stop: an id found before a syntax error or too deep a level is still
  // returned.
  std::optional<std::int64_t> id;

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t v) override { return number(v); }
  bool number_unsigned(number_unsigned_t v) override {
    // A number above INT64_MAX is passed over like any other value, since the cast would give a
    // different id.
    return v <= static_cast<number_unsigned_t>(INT64_MAX) ? number(static_cast<std::int64_t>(v)) : value();
  }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t& name) override {
    // Depth 1 is inside the outermost object. In {"args":{"id":7},"id":3} the 7 sits at depth 2
    // and is ignored, and the result is 3.
    id_next_ = depth_ == 1 && name == "id";
    return true;
  }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool value() {
    id_next_ = false;
    return true;
  }
  bool number(std::int64_t v) {
    if (id_next_ && depth_ == 1) id = v;
    return value();
  }
  bool enter() {
    id_next_ = false;
    // Returning false stops the parser; with a limit of 64 the 65th open level does so.
    return ++depth_ <= kMaxJsonDepth;
  }
  bool leave() {
    --depth_;
    return true;
  }

  int depth_ = 0;
  bool id_next_ = false;
};

}  // namespace

std::optional<ChannelMessage> parse_channel_message(std::string_view text) {
  auto reading = base::read_json_reporting(text, {kMaxJsonDepth, false});
  auto& read = reading.document;
  if (!read || !read->is_object()) return std::nullopt;
  Json& message = *read;
  auto id = message.find("id");
  auto cmd = message.find("cmd");
  if (id == message.end() || !id->is_number_integer() || cmd == message.end() || !cmd->is_string())
    return std::nullopt;
  // An id beyond 64-bit signed range would come out wrapped, and the answer would name another call.
  if (id->is_number_unsigned() && id->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  ChannelMessage out;
  out.id = id->get<std::int64_t>();
  out.command = cmd->get<std::string>();
  auto bytes = message.find("bytes");
  auto args = message.find("args");
  if (bytes != message.end()) {
    // bytes must be literally true and excludes args; false is refused, not read as absent.
    if (!bytes->is_boolean() || !bytes->get<bool>() || args != message.end()) return std::nullopt;
    return out;
  }
  if (args == message.end() || !args->is_object()) return std::nullopt;
  out.args = std::move(*args);
  // "/args" is five characters, so "/args/settings/x" is kept as "/settings/x". Repeats outside
  // args are not passed on.
  for (auto& pointer : reading.repeated) {
    if (pointer == "/args") out.repeated_keys.emplace_back();
    else if (pointer.starts_with("/args/")) out.repeated_keys.push_back(pointer.substr(5));
  }
  return out;
}

std::int64_t recover_call_id(std::string_view text) {
  IdFinder finder;
  try {
    (void)Json::sax_parse(text, &finder);
  } catch (const Json::exception&) {
  }
  return finder.id.value_or(0);
}

std::string answer_envelope(std::int64_t id, bool ok, const Json& value) {
  Json envelope = {{"id", id}, {"ok", ok}};
  envelope[ok ? "value" : "error"] = value;
  // Invalid UTF-8 in value is replaced by U+FFFD; the strict handler would throw and leave the
  // call without an answer.
  return envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace pommeray::platform
