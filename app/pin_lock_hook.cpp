#include "app/pin_lock.h"
#include "app/tray.h"

namespace pommeray::app {

void lock_now(platform::AppHandle& app, AppState& state) {
  if (!state.lock.hasPin.load()) return;
  // One exchange: a lock from elsewhere at the same moment gives one event.
  if (state.lock.locked.exchange(true)) return;
  app.emit("lock://locked", nullptr);
  refresh_tray(app, state);
}

}  // namespace pommeray::app
