#pragma once
// The program's icon: a rounded square in the brand's blue with a light "V", 32 × 32 RGBA.
// The window uses it as it is; the build makes the installed icons from the same drawing.
#include <array>
#include <cstdint>

namespace pommeray::config {

inline constexpr int kIconSize = 32;
using WindowIcon = std::array<std::uint8_t, kIconSize * kIconSize * 4>;  // RGBA, 4,096 bytes

WindowIcon draw_icon();

}  // namespace pommeray::config
