#pragma once
// The red disc with a white rim that the tray icon carries while alerts wait unseen.
#include "platform/tray.h"

namespace pommeray::app {

// A copy of icon with the badge drawn at its bottom right: radius a quarter of the shorter
// side, no anti-aliasing. An image whose byte count does not match its size, or with no
// pixels, comes back unchanged.
platform::RgbaImage badge_icon(const platform::RgbaImage& icon);

}  // namespace pommeray::app
