/*
 * Derives two strings from an alert: a key that tells whether it was seen before, and the text its
 * notification shows. The text is the message unless a UTF-8 scan finds only white space in it.
 * Malformed bytes count as visible, so a damaged message is still shown as received.
 */
#include "alerts/alert.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

namespace pommeray::alerts {
namespace {

// The code point starting at text[i], and its length in bytes; a malformed sequence is one
// byte that is no white space.
std::pair<char32_t, std::size_t> code_point_at(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 1;
  char32_t value = lead;
  if (lead >= 0xF0) {
    length = 4;
    value = lead & 0x07u;
  } else if (lead >= 0xE0) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xC0) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0x80) {
    return {0xFFFD, 1};
  }
  // Checked before the loop reads on, so a sequence cut off at the end never indexes past the
  // text.
  if (i + length > text.size()) return {0xFFFD, 1};
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0u) != 0x80u) return {0xFFFD, 1};
    // Six bits per continuation byte: C2 A0 starts as 2, then 2 * 64 + 32 = 0xA0, a no-break
    // space.
    value = (value << 6) | (next & 0x3Fu);
  }
  return {value, length};
}

// The White_Space property of Unicode.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool has_visible_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto [c, length] = code_point_at(text, i);
    if (!is_white_space(c)) return true;
    i += length;
  }
  return false;
}

}  // namespace

std::string alert_key(const Alert& alert) {
  // Absent and empty optionals give the same key: unit 7 with only the type service_due becomes
  // 7||service_due||.
  return alert.unitId + "|" + alert.driverUserId + "|" + alert.type + "|" + alert.documentType.value_or("") + "|" +
         alert.dueDate.value_or("");
}

std::string alert_text(const Alert& alert) {
  if (has_visible_character(alert.message)) return alert.message;
  std::string text = alert.type;
  std::replace(text.begin(), text.end(), '_', ' ');
  if (alert.documentType && !alert.documentType->empty()) text += " — " + *alert.documentType;
  return text;
}

}  // namespace pommeray::alerts
