#pragma once
// The note that the user has been told the program keeps running in the tray
// (closeToTrayExplained).
#include "app/state.h"
#include "platform/app_handle.h"

namespace pommeray::app {

// Sets closeToTrayExplained in the current settings and keeps it.
void record_close_to_tray_explained(platform::AppHandle& app, AppState& state);

}  // namespace pommeray::app
