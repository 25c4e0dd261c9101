#include "scan/state.h"

namespace pommeray::scan {

WatcherState::WatcherState(base::Clock& clock_) : clock(clock_), wake(clock_) {}

WatcherState new_watcher_state(base::Clock& clock) { return WatcherState(clock); }

QueueState::QueueState(base::Clock& clock_) : clock(clock_), wake(clock_) {}

QueueState new_queue_state(base::Clock& clock) { return QueueState(clock); }

}  // namespace pommeray::scan
