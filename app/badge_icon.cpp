/*
 * Stamps the badge on a copy of the icon by measuring each pixel's centre against a circle in the
 * bottom right corner: outside it the icon stays, the rim turns white and the inside red.
 */
#include "app/badge_icon.h"

#include <algorithm>
#include <cmath>

namespace pommeray::app {

platform::RgbaImage badge_icon(const platform::RgbaImage& icon) {
  platform::RgbaImage out = icon;
  const std::size_t w = icon.width;
  const std::size_t h = icon.height;
  if (w == 0 || h == 0 || icon.pixels.size() != w * h * 4) return out;
  // For a 32 by 32 icon r is 8 and the centre 23, so the circle ends at 31, one pixel short of the
  // edge.
  const double r = static_cast<double>(std::min(w, h)) * 0.25;
  const double cx = static_cast<double>(w) - r - 1.0;
  const double cy = static_cast<double>(h) - r - 1.0;
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      const double d = std::hypot(static_cast<double>(x) + 0.5 - cx, static_cast<double>(y) + 0.5 - cy);
      if (d > r) continue;
      const bool disc = d <= r - 1.5;
      std::uint8_t* p = &out.pixels[(y * w + x) * 4];
      p[0] = disc ? 220 : 255;
      p[1] = disc ? 38 : 255;
      p[2] = disc ? 38 : 255;
      p[3] = 255;
    }
  }
  return out;
}

}  // namespace pommeray::app
