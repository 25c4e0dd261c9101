/*
 * Checks that badge_icon paints a red disc with a white rim near the bottom right corner of an
 * RGBA image and leaves the other pixels as they were. Single pixels are probed from a table
 * around each boundary, a count over a whole icon rules out mixed colours, and images that are
 * empty or whose size and bytes disagree must come back equal.
 */
#include "app/badge_icon.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace pommeray::app {
namespace {

using platform::RgbaImage;

// Its alpha of 200 differs from the opaque badge colours, so a changed alpha on an untouched pixel
// shows as well.
constexpr std::array<std::uint8_t, 4> kGrey = {100, 110, 120, 200};
constexpr std::array<std::uint8_t, 4> kRed = {220, 38, 38, 255};
constexpr std::array<std::uint8_t, 4> kWhite = {255, 255, 255, 255};

RgbaImage grey(std::uint32_t w, std::uint32_t h) {
  RgbaImage image{w, h, {}};
  for (std::uint32_t i = 0; i < w * h; ++i) image.pixels.insert(image.pixels.end(), kGrey.begin(), kGrey.end());
  return image;
}

std::array<std::uint8_t, 4> pixel(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  // Rows follow each other without padding, four bytes a pixel: (22, 22) in an image 32 wide
  // starts at (22 × 32 + 22) × 4 = 2904.
  const auto* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

struct PixelCase {
  const char* name;
  std::uint32_t width, height, x, y;
  std::array<std::uint8_t, 4> expected;
};

class BadgePixels : public ::testing::TestWithParam<PixelCase> {};

// With d the distance from the disc's centre, red runs to r − 1.5 and white from there to r: for r
// = 8 the bounds are 6.5 and 8, for r = 4 they are 2.5 and 4.
TEST_P(BadgePixels, PaintsTheDiscTheRimAndNothingElse) {
  const auto& c = GetParam();
  EXPECT_EQ(pixel(badge_icon(grey(c.width, c.height)), c.x, c.y), c.expected);
}

// 32 × 32: r = 8, centre (23, 23). A pixel's centre is (x + 0.5, y + 0.5).
// 16 × 32: r = 4, centre (11, 27).
INSTANTIATE_TEST_SUITE_P(
    Table, BadgePixels,
    ::testing::Values(PixelCase{"centre_is_red", 32, 32, 22, 22, kRed},
                      PixelCase{"inside_r_less_one_and_a_half_is_red", 32, 32, 28, 22, kRed},  // d ≈ 5.52
                      PixelCase{"just_past_r_less_one_and_a_half_is_rim", 32, 32, 29, 22, kWhite},  // d ≈ 6.52
                      PixelCase{"rim_reaches_one_pixel_from_the_right_edge", 32, 32, 30, 23, kWhite},  // d ≈ 7.52
                      PixelCase{"past_the_radius_is_untouched", 32, 32, 31, 22, kGrey},   // d = 8.5
                      PixelCase{"the_corner_is_untouched", 32, 32, 31, 31, kGrey},
                      PixelCase{"top_left_is_untouched", 32, 32, 0, 0, kGrey},
                      PixelCase{"bottom_of_the_disc_is_rim", 32, 32, 22, 30, kWhite},
                      PixelCase{"tall_icon_centre_is_red", 16, 32, 10, 26, kRed},
                      PixelCase{"tall_icon_rim", 16, 32, 13, 26, kWhite},  // d ≈ 2.55
                      PixelCase{"tall_icon_outside", 16, 32, 15, 26, kGrey},             // d = 4.5
                      PixelCase{"tall_icon_above_the_disc", 16, 32, 10, 22, kGrey}),     // d = 4.5
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadgeIcon, CountsOfTheWholeIcon) {
  const RgbaImage badged = badge_icon(grey(32, 32));
  int red = 0;
  int white = 0;
  int untouched = 0;
  for (std::uint32_t y = 0; y < 32; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      const auto p = pixel(badged, x, y);
      red += p == kRed;
      white += p == kWhite;
      untouched += p == kGrey;
    }
  }
  EXPECT_EQ(red + white + untouched, 32 * 32);  // every pixel fully painted or untouched
  EXPECT_GT(red, 0);
  EXPECT_GT(white, 0);
}

TEST(BadgeIcon, ImagesThatAreNotWhatTheySayComeBackUnchanged) {
  struct Case {
    const char* name;
    RgbaImage image;
  };
  RgbaImage short_by_one = grey(32, 32);
  short_by_one.pixels.pop_back();
  // A zero side with no bytes passes a byte count test, 0 × 32 × 4 = 0, so those rows cover a case
  // that the first does not.
  const Case cases[] = {
      {"byte count does not match", short_by_one},
      {"no width", {0, 32, {}}},
      {"no height", {32, 0, {}}},
      {"nothing at all", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(badge_icon(c.image), c.image) << c.name;
}

}  // namespace
}  // namespace pommeray::app
