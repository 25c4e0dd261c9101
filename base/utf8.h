#pragma once
// UTF-8 text rules: the validity check, white space as Unicode counts it, and cuts by characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace pommeray::base {

// Without white space at either end (the Unicode White_Space characters).
std::string_view trim_space(std::string_view text);
std::string_view trim_space_end(std::string_view text);
bool is_blank(std::string_view text);

bool valid_utf8(std::string_view text);
// Characters (scalar values) of valid UTF-8 text.
std::size_t char_count(std::string_view text);
// The first n characters of valid UTF-8 text.
std::string_view first_chars(std::string_view text, std::size_t n);

}  // namespace pommeray::base
