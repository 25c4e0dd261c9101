#pragma once
// The folder watcher's last report, as the pages show it.
#include <optional>

#include "base/json.h"
#include "scan/state.h"

namespace pommeray::scan {

// A copy of the last status; none before the watcher reported anything and when its lock is
// broken.
std::optional<WatchStatus> watch_status(const WatcherState& watcher);

// Forgets the last status, then the files seen so far and their digests (each step skipped when
// its lock is broken): the next pass treats every file in the folder as new.
void reset_watcher(WatcherState& watcher);

// {"at", "ok", "message", "files"} in this order.
Json to_json(const WatchStatus& status);

}  // namespace pommeray::scan
