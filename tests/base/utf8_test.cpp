// White space as Unicode counts it, and cuts by characters.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pommeray::base {
namespace {

struct TrimCase {
  const char* name;
  std::string text;
  std::string want;
};
// Failure messages then show the case's name instead of the raw bytes of its texts.
void PrintTo(const TrimCase& c, std::ostream* out) { *out << c.name; }
class TrimSpace : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimSpace, TrimsBothEnds) { EXPECT_EQ(trim_space(GetParam().text), GetParam().want); }

// U+200B is not white space in Unicode, so it stays. The byte 0xff can't occur in UTF-8, so
// trimming stops at it from both sides and keeps it.
INSTANTIATE_TEST_SUITE_P(Table, TrimSpace,
                         ::testing::Values(TrimCase{"ascii", " \t\r\n acme \v\f", "acme"},
                                           TrimCase{"no_break_and_ideographic", "\u00a0\u3000acme\u2029\u0085", "acme"},
                                           TrimCase{"inner_kept", " a b ", "a b"},
                                           TrimCase{"zero_width_is_not_space", "\u200bacme", "\u200bacme"},
                                           TrimCase{"broken_byte_stops_it", " \xff ", "\xff"},
                                           TrimCase{"only_space", " \u00a0 ", ""}),
                         [](const auto& named) { return named.param.name; });

TEST(Utf8, ChecksAndCutsByCharacters) {
  EXPECT_TRUE(valid_utf8("Büro 😀"));
  // A lead byte whose continuation byte is missing.
  EXPECT_FALSE(valid_utf8("\xc3"));
  EXPECT_FALSE(valid_utf8("\xed\xa0\x80"));  // a surrogate
  EXPECT_FALSE(valid_utf8("\xc0\xaf"));      // an overlong form
  // Ten bytes but six characters: `ü` takes two bytes and the emoji four.
  EXPECT_EQ(char_count("Büro 😀"), 6u);
  // Two characters are three bytes here; a cut at two bytes would split the `ü`.
  EXPECT_EQ(first_chars("Büro 😀", 2), "Bü");
  // Asking for more than there is gives the whole text.
  EXPECT_EQ(first_chars("Büro", 10), "Büro");
}

}  // namespace
}  // namespace pommeray::base
