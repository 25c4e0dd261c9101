#include "app/close_to_tray.h"

namespace pommeray::app {

// In memory only until the settings file is written by the settings' own code.
void record_close_to_tray_explained(platform::AppHandle&, AppState& state) {
  Settings settings = get_settings(state);
  settings.closeToTrayExplained = true;
  set_settings(state, std::move(settings));
}

}  // namespace pommeray::app
