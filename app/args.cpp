/*
 * Reads a command's arguments out of its JSON payload and words each failure for the caller.
 * Lookups go through find, which refuses a bytes payload and gives null for an absent key;
 * required turns that null into an error. The converters know only the value, so they throw
 * TypeMismatch, and the optional readers catch it and add the argument and command names through
 * wrong_type. refuse_repeated stands apart: it works on the list given at construction, and the
 * readers shown here do not call it.
 */
#include "app/args.h"

#include <charconv>
#include <cstdio>
#include <utility>

namespace pommeray::app {
namespace {

// A text as it shows in a reason: quoted, with quotes, backslashes and control characters
// escaped.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test below
    // 0x20; as unsigned they are copied unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buffer[12];
          std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
          out += buffer;
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string float_text(double value) {
  // Fixed notation is long at the extremes: the lowest double takes 310 characters and 5e-324
  // takes 326, so both fit.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string out(buffer, result.ptr);
  // 3.0 is written as "3" and gets ".0" so that it does not read as an integer; the digit test
  // leaves "inf" and "nan" alone.
  if (out.find('.') == std::string::npos && out.find_first_of("0123456789") != std::string::npos) out += ".0";
  return out;
}

}  // namespace

std::string describe_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::string: return "string " + quoted(value.get_ref<const std::string&>());
    // Read apart from the signed kind, because values above 9223372036854775807 fit only the
    // unsigned type.
    case Json::value_t::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_float: return "floating point `" + float_text(value.get<double>()) + "`";
    case Json::value_t::object: return "map";
    case Json::value_t::array: return "sequence";
    case Json::value_t::binary: return "byte array";
    case Json::value_t::discarded: break;
  }
  return "unit value";
}

TypeMismatch invalid_type(const Json& value, std::string_view expected) {
  return TypeMismatch("invalid type: " + describe_value(value) + ", expected " + std::string(expected));
}

Args::Args(std::string_view command, const std::optional<Json>& payload, std::vector<std::string> repeated_keys)
    : command_(command), payload_(payload), repeated_keys_(std::move(repeated_keys)) {}

// Throws for the first repeated key that touches this argument, and returns quietly when there is
// none.
void Args::refuse_repeated(std::string_view key) const {
  // The argument's own pointer, "/" + key with "~" and "/" escaped.
  std::string own = "/";
  for (const char c : key) {
    if (c == '~') own += "~0";
    else if (c == '/') own += "~1";
    else own += c;
  }
  for (const auto& pointer : repeated_keys_) {
    // An empty pointer concerns every argument. For key "scan", "/scan" and "/scan/name" are
    // refused, while "/scanner" passes because the prefix is tested with its slash.
    if (!pointer.empty() && pointer != own && !pointer.starts_with(own + "/")) continue;
    // Slashes inside a key are escaped, so the last one starts the final segment: "/scan/name" is
    // reported as "name".
    std::string last = pointer.empty() ? "args" : pointer.substr(pointer.rfind('/') + 1);
    std::string name;
    // Unescaped in a single pass, so "~01" becomes "~1" and is not unescaped again into "/".
    for (std::size_t i = 0; i < last.size(); ++i) {
      if (last[i] == '~' && i + 1 < last.size()) {
        name += last[i + 1] == '1' ? '/' : '~';
        ++i;
      } else {
        name += last[i];
      }
    }
    throw wrong_type(key, "the key `" + name + "` is given twice");
  }
}

const Json* Args::find(std::string_view key) const {
  // This also throws for optional arguments, since they are looked up here too.
  if (!payload_) {
    throw ArgError("command " + command_ + " expected a value for key " + std::string(key) +
                   " but the IPC call used a bytes payload");
  }
  // A payload that is JSON but no object counts as having no keys.
  if (!payload_->is_object()) return nullptr;
  const auto it = payload_->find(key);
  return it == payload_->end() ? nullptr : &*it;
}

const Json& Args::required(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr) throw ArgError("command " + command_ + " missing required key " + std::string(key));
  return *value;
}

// Returns the error instead of throwing it, so callers must write throw.
ArgError Args::wrong_type(std::string_view key, std::string_view reason) const {
  return ArgError("invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + std::string(reason));
}

namespace {

std::string as_text(const Json& value) {
  if (!value.is_string()) throw invalid_type(value, "a string");
  return value.get<std::string>();
}

bool as_boolean(const Json& value) {
  if (!value.is_boolean()) throw invalid_type(value, "a boolean");
  return value.get<bool>();
}

}  // namespace

std::string Args::text(std::string_view key) const { return custom(key, as_text); }

std::optional<std::string> Args::optional_text(std::string_view key) const {
  const Json* value = find(key);
  // An absent key and an explicit null both mean not given; any other non-string is an error.
  if (value == nullptr || value->is_null()) return std::nullopt;
  try {
    return as_text(*value);
  } catch (const TypeMismatch& e) {
    throw wrong_type(key, e.what());
  }
}

bool Args::boolean(std::string_view key) const { return custom(key, as_boolean); }

std::optional<bool> Args::optional_boolean(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  try {
    return as_boolean(*value);
  } catch (const TypeMismatch& e) {
    throw wrong_type(key, e.what());
  }
}

std::vector<std::string> Args::texts(std::string_view key) const {
  return custom(key, [](const Json& value) {
    if (!value.is_array()) throw invalid_type(value, "a sequence");
    std::vector<std::string> out;
    out.reserve(value.size());
    // One bad element fails the whole list, and the reason describes that element without its
    // position: ["a", 5] gives "invalid type: integer `5`, expected a string".
    for (const auto& element : value) out.push_back(as_text(element));
    return out;
  });
}

}  // namespace pommeray::app
