// File names are bytes; the texts made of them must be valid UTF-8, or the queue file could
// not be written.
#include "platform/display_text.h"

#include <gtest/gtest.h>

namespace pommeray::platform {
namespace {

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores; hence "stray_byte" and not "stray byte".
struct TextCase {
  const char* name;
  std::string bytes;
  std::string want;
};

class DisplayText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DisplayText, ReplacesWhatIsNotUtf8) { EXPECT_EQ(display_text(GetParam().bytes), GetParam().want); }

// EF BF BD is U+FFFD, the replacement character. A sequence that starts correctly but is cut short
// gives one: E2 82 becomes a single U+FFFD. Bytes that can never begin or continue a valid
// sequence are replaced one by one, so C0 AF gives two and the surrogate ED A0 80 three. "\xFF"
// and "b" are separate literals because a hex escape would otherwise take in the b.
INSTANTIATE_TEST_SUITE_P(Table, DisplayText,
                         ::testing::Values(TextCase{"ascii", "/scans/a.pdf", "/scans/a.pdf"},
                                           TextCase{"valid", "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x84",
                                                    "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x84"},
                                           TextCase{"stray_byte", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
                                           TextCase{"cut_short", "a\xE2\x82", "a\xEF\xBF\xBD"},
                                           TextCase{"overlong", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                                           TextCase{"surrogate", "\xED\xA0\x80",
                                                    "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}),
                         [](const ::testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace pommeray::platform
