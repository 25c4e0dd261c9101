/*
 * Computes the icon pixel by pixel from its coordinates, without any file or shared state, so each
 * call returns the same bytes.
 */
#include <cstddef>

#include "config/icon.h"

namespace pommeray::config {

WindowIcon draw_icon() {
  WindowIcon icon{};
  constexpr int n = kIconSize;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      auto* px = &icon[static_cast<std::size_t>((y * n + x) * 4)];
      // Distance into a corner zone, 0 elsewhere: pixel (0,0) gives 5 and 5, and 50 is over 25, so
      // it is transparent.
      int dx = x < 5 ? 5 - x : (x > n - 6 ? x - (n - 6) : 0);
      int dy = y < 5 ? 5 - y : (y > n - 6 ? y - (n - 6) : 0);
      bool inside = dx * dx + dy * dy <= 25;
      // The two strokes of the V meet at the bottom centre.
      int left = 7 + (y - 7) / 2, right = n - 8 - (y - 7) / 2;
      bool stroke = y >= 7 && y <= 25 && ((x >= left && x <= left + 2) || (x >= right - 2 && x <= right));
      px[0] = stroke ? 0xF4 : 0x1D;
      px[1] = stroke ? 0xF7 : 0x4E;
      px[2] = stroke ? 0xFB : 0x89;
      px[3] = inside ? 0xFF : 0x00;
    }
  }
  return icon;
}

}  // namespace pommeray::config
