#pragma once
// Letter case by ASCII alone, for the names machines compare (schemes, header names, file
// extensions): no locale turns one of them into another.
#include <string>
#include <string_view>

namespace pommeray::base {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lower(std::string_view text);

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);
bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view suffix);

// Without ASCII white space (space, tab, line feed, carriage return, form feed, vertical tab)
// at either end.
std::string_view trim_ascii_blanks(std::string_view text);

}  // namespace pommeray::base
