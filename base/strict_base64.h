#pragma once
// Standard base64 (RFC 4648, "+" and "/", "=" padding). The decoder is strict: padding is
// required, nothing outside the alphabet (no white space), and the bits left over after the
// last byte must be zero, so every byte string has exactly one accepted text.
#include <string>
#include <string_view>
#include <variant>

namespace pommeray::base {

std::string encode_base64(std::string_view bytes);

struct Base64Fault {
  std::string description;  // a short phrase, e.g. "its length is not a multiple of 4"
};

// The bytes, or why the text is not strict standard base64.
std::variant<std::string, Base64Fault> decode_base64(std::string_view text);

}  // namespace pommeray::base
