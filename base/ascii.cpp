/*
 * Compares and trims text byte by byte, folding only A to Z, so the bytes of a UTF-8 letter pass
 * unchanged.
 */
#include "base/ascii.h"

#include <algorithm>

namespace pommeray::base {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Sizes go first: this form of std::equal would read past the end of a shorter b.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view suffix) {
  // The size test keeps the subtraction from wrapping. For "report.pdf" and ".PDF" the comparison
  // starts at 10 - 4 = 6.
  return text.size() >= suffix.size() && equal_ignoring_ascii_case(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view trim_ascii_blanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // Still a view into the caller's text, empty when that was all blanks.
  return text;
}

}  // namespace pommeray::base
