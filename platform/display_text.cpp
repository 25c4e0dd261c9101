#include "platform/display_text.h"

namespace pommeray::platform {

std::string display_text(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out += bytes[i++];
      continue;
    }
    // Continuation bytes needed, and the range the first of them must fall in (which rules
    // out overlong forms, surrogates and code points past U+10FFFF).
    std::size_t need = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      need = 1;
    } else if (lead == 0xE0) {
      need = 2;
      low = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
      need = 2;
    } else if (lead == 0xED) {
      need = 2;
      high = 0x9F;
    } else if (lead == 0xF0) {
      need = 3;
      low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      need = 3;
    } else if (lead == 0xF4) {
      need = 3;
      high = 0x8F;
    }
    std::size_t end = i + 1;
    for (std::size_t k = 0; k < need && end < bytes.size(); ++k, ++end) {
      const auto next = static_cast<unsigned char>(bytes[end]);
      if (next < (k == 0 ? low : 0x80) || next > (k == 0 ? high : 0xBF)) break;
    }
    if (need > 0 && end - i == need + 1) {
      out.append(bytes.substr(i, need + 1));
    } else {
      out += kReplacement;  // one for the longest broken start of a sequence
    }
    i = end;
  }
  return out;
}

}  // namespace pommeray::platform
