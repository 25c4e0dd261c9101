#include "scan/state.h"

namespace pommeray::scan {

WatcherState::WatcherState(app::Clock& clock) : wake(clock) {}

WatcherState new_watcher_state(app::Clock& clock) { return WatcherState(clock); }

QueueState::QueueState(app::Clock& clock) : wake(clock) {}

QueueState new_queue_state(app::Clock& clock) { return QueueState(clock); }

}  // namespace pommeray::scan
