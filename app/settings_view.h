#pragma once
// SettingsView: what load_desktop_settings and save_desktop_settings answer, the settings
// with the status the desktop settings page shows beside them.
#include "app/start_at_login.h"
#include "base/json.h"
#include "platform/app_handle.h"

namespace pommeray::app {

struct AppState;

// Each part copied at the moment of the call; the keys in the page's order.
Json settings_view(const AppState& state, const StartAtLoginState& login);

}  // namespace pommeray::app
