#pragma once
// The application's default window icon (the one start-up gives GTK), as RGBA pixels.
#include <optional>

#include "platform/tray.h"

namespace pommeray::platform {

// None when the application has no default window icon. Main thread only.
std::optional<RgbaImage> default_window_icon();

}  // namespace pommeray::platform
