/*
 * Decodes UTF-8 strictly, one character at a time, and builds trimming and validation on that
 * decoder. Counting and cutting skip decoding and only tell continuation bytes from the rest, so
 * they rely on valid input. The trimmed and cut results are views into the caller's text and live
 * no longer than it does.
 */
#include "base/utf8.h"

#include <cstdint>
#include <optional>

namespace pommeray::base {
namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The character that starts at text[i] and its length; none for a byte that starts none.
std::optional<std::pair<char32_t, std::size_t>> decode_at(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  // The bytes C3 A9 show the path: C3 gives length 2 and value 3, then A9 adds its low six bits,
  // (3 << 6) | 0x29 = 0xE9.
  if (c < 0x80) return std::pair<char32_t, std::size_t>{c, 1};
  if ((c & 0xE0) == 0xC0) {
    length = 2, value = c & 0x1F, smallest = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3, value = c & 0x0F, smallest = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4, value = c & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (i + length > text.size()) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if (!continuation(next)) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  // Refuses values written longer than needed (C0 80 decodes to 0, below 0x80), surrogates, and
  // values past the last code point.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return std::pair<char32_t, std::size_t>{value, length};
}

// The start of the character that ends just before text[end].
std::size_t start_before(std::string_view text, std::size_t end) {
  // Needs end to be at least 1, since 0 would wrap around; trim_space_end checks for empty text
  // first.
  std::size_t i = end - 1;
  while (i > 0 && continuation(static_cast<unsigned char>(text[i]))) --i;
  return i;
}

}  // namespace

std::string_view trim_space_end(std::string_view text) {
  while (!text.empty()) {
    const std::size_t start = start_before(text, text.size());
    const auto decoded = decode_at(text, start);
    // The character must reach exactly to the end: in 20 80 the space decodes with length 1 but
    // two bytes remain, so the malformed tail stays.
    if (!decoded || decoded->second != text.size() - start || !white_space(decoded->first)) break;
    text.remove_suffix(decoded->second);
  }
  return text;
}

std::string_view trim_space(std::string_view text) {
  while (!text.empty()) {
    const auto decoded = decode_at(text, 0);
    if (!decoded || !white_space(decoded->first)) break;
    text.remove_prefix(decoded->second);
  }
  return trim_space_end(text);
}

bool is_blank(std::string_view text) { return trim_space(text).empty(); }

bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto decoded = decode_at(text, i);
    if (!decoded) return false;
    i += decoded->second;
  }
  return true;
}

std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    if (!continuation(static_cast<unsigned char>(c))) ++count;
  }
  return count;
}

std::string_view first_chars(std::string_view text, std::size_t n) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (continuation(static_cast<unsigned char>(text[i]))) continue;
    // Cuts where character n + 1 starts, so the last one keeps all its bytes: "aéb" with n = 2
    // stops at index 3.
    if (seen == n) return text.substr(0, i);
    ++seen;
  }
  return text;
}

}  // namespace pommeray::base
