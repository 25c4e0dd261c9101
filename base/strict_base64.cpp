/*
 * Turns bytes into padded base64 and back, using a reverse table built at compile time from the
 * alphabet. Encoding cuts three bytes into four 6-bit digits; decoding gathers digits and releases
 * a byte whenever eight bits are held. A refusal is returned as a Base64Fault, not thrown.
 */
#include "base/strict_base64.h"

#include <array>
#include <cstdint>

namespace pommeray::base {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Digits run from 0 to 63, so this cannot clash with one.
constexpr std::uint8_t kNotInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> make_values() {
  std::array<std::uint8_t, 256> values{};
  for (auto& v : values) v = kNotInAlphabet;
  for (std::uint8_t i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
  return values;
}
constexpr auto kValues = make_values();

}  // namespace

std::string encode_base64(std::string_view bytes) {
  // Filled with '=' so that whatever the digits leave unwritten is the padding: 4 bytes give (4 +
  // 2) / 3 * 4 = 8 characters, the last two still '='.
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t whole = bytes.size() / 3 * 3;
  std::size_t o = 0;
  for (std::size_t i = 0; i < whole; i += 3) {
    const std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = kAlphabet[(v >> 6) & 63];
    out[o++] = kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - whole;
  // One byte left gives two digits, two give three. "M" (0x4D) yields digits 19 and 16, hence
  // "TQ==".
  if (rest > 0) {
    std::uint32_t v = std::uint32_t{in[whole]} << 16;
    if (rest == 2) v |= std::uint32_t{in[whole + 1]} << 8;
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    if (rest == 2) out[o] = kAlphabet[(v >> 6) & 63];
  }
  return out;
}

std::variant<std::string, Base64Fault> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) return Base64Fault{"its length is not a multiple of 4"};
  std::size_t padding = 0;
  // After the length check a text that is not empty has at least 4 characters, so size() - 2 is in
  // range.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t data = text.size() - padding;

  std::string out;
  out.resize(text.size() / 4 * 3 - padding);
  std::uint32_t bits = 0;
  int held = 0;
  std::size_t o = 0;
  for (std::size_t i = 0; i < data; ++i) {
    const std::uint8_t v = kValues[static_cast<unsigned char>(text[i])];
    if (v == kNotInAlphabet) {
      return Base64Fault{text[i] == '=' ? "padding stands before the end" :
                                          "character " + std::to_string(i + 1) + " is not in the base64 alphabet"};
    }
    // Older bits fall off the top unharmed, since only the newest ones are read.
    bits = (bits << 6) | v;
    held += 6;
    if (held >= 8) {
      held -= 8;
      out[o++] = static_cast<char>((bits >> held) & 0xFF);
    }
  }
  // Here held is 0, 2 or 4. "TQ==" leaves 0000 and passes; "TR==" would decode to the same byte
  // but leaves 0001 and is refused.
  if ((bits & ((1u << held) - 1)) != 0) return Base64Fault{"the bits after the last byte are not zero"};
  return out;
}

}  // namespace pommeray::base
