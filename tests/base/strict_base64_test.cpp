/*
 * Decodes a table of texts, encodes each accepted result back, and then round-trips all byte
 * values. Together these hold the decoder to a single accepted text for each byte string.
 */
#include "base/strict_base64.h"

#include <gtest/gtest.h>

#include <optional>

namespace pommeray::base {
namespace {

struct Base64Case {
  const char* name;
  std::string text;
  std::optional<std::string> bytes;  // none: refused
};

class StrictBase64 : public ::testing::TestWithParam<Base64Case> {};

TEST_P(StrictBase64, Decodes) {
  auto decoded = decode_base64(GetParam().text);
  if (GetParam().bytes) {
    // The fault is read only when the assertion fails, which is when the variant holds one.
    ASSERT_TRUE(std::holds_alternative<std::string>(decoded)) << std::get<Base64Fault>(decoded).description;
    EXPECT_EQ(std::get<std::string>(decoded), *GetParam().bytes);
    // This holds because leftover bits must be zero. In `Zg==` the `g` is 100000, and its last
    // four bits are unused. `Zh==` ends in 100001 and would give the same `f` if those bits were
    // ignored, so it is refused.
    EXPECT_EQ(encode_base64(*GetParam().bytes), GetParam().text) << "one text for each byte string";
  } else {
    ASSERT_TRUE(std::holds_alternative<Base64Fault>(decoded));
    EXPECT_FALSE(std::get<Base64Fault>(decoded).description.empty());
  }
}

// The `nul` text is built with its length of 4, since a plain literal would end at the NUL and
// test `Zm` instead.
INSTANTIATE_TEST_SUITE_P(
    Table, StrictBase64,
    ::testing::Values(Base64Case{"empty", "", ""}, Base64Case{"one_byte", "Zg==", "f"}, Base64Case{"two_bytes", "Zm8=", "fo"},
                      Base64Case{"three_bytes", "Zm9v", "foo"}, Base64Case{"six_bytes", "Zm9vYmFy", "foobar"},
                      Base64Case{"plus_and_slash", "+/+/", "\xfb\xff\xbf"},
                      Base64Case{"padding_missing", "Zg", std::nullopt}, Base64Case{"one_pad_of_two", "Zg=", std::nullopt},
                      Base64Case{"padding_inside", "Zg==Zm8=", std::nullopt}, Base64Case{"pad_before_data", "Z=g=", std::nullopt},
                      Base64Case{"only_padding", "====", std::nullopt}, Base64Case{"three_pads", "Z===", std::nullopt},
                      Base64Case{"trailing_bits_one_byte", "Zh==", std::nullopt},
                      Base64Case{"trailing_bits_two_bytes", "Zm9=", std::nullopt},
                      Base64Case{"url_alphabet", "-_-_", std::nullopt}, Base64Case{"white_space", "Zm9v Zm9v", std::nullopt},
                      Base64Case{"line_break", "Zm9v\nZm8=", std::nullopt}, Base64Case{"nul", std::string("Zm\0v", 4), std::nullopt}),
    [](const auto& named_case) { return std::string(named_case.param.name); });

TEST(StrictBase64, EveryByteRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  // The lengths 256, 255, 254 and 253 leave remainders of 1, 0, 2 and 1 when divided by 3, so both
  // padded forms and the unpadded one occur. Each cut also moves the bytes to other places within
  // their groups of three.
  for (std::size_t cut = 0; cut < 4; ++cut) {
    const std::string bytes = all.substr(cut);
    auto decoded = decode_base64(encode_base64(bytes));
    ASSERT_TRUE(std::holds_alternative<std::string>(decoded));
    EXPECT_EQ(std::get<std::string>(decoded), bytes);
  }
}

}  // namespace
}  // namespace pommeray::base
