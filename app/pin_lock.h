#pragma once
// The PIN lock.
#include "app/state.h"
#include "platform/app_handle.h"

namespace pommeray::app {

// Locks the program when a PIN is set and it is not locked yet: "lock://locked" goes to the
// page and the tray shows it. Any thread.
void lock_now(platform::AppHandle& app, AppState& state);

}  // namespace pommeray::app
