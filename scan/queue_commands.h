#pragma once
// The bodies of the scanner page's queue commands. Each runs to its end when called; the
// changing ones save the queue, so they block on the disk: never on the main thread.
#include <optional>
#include <string>

#include "base/json.h"
#include "scan/command_result.h"
#include "scan/shell_link.h"
#include "scan/state.h"

namespace pommeray::scan {

// The queue view: items, counts, watching, folder, status, serverUrl, signedIn, batchId and
// sentRemembered, in this order. Answers also while the PIN lock is engaged.
Json load_scan_queue(ShellLink& link, QueueState& queue, WatcherState& watcher);

// Failed items back to waiting (the one with id, or all of them), then wakes the uploader.
CommandResult retry_scan_item(ShellLink& link, QueueState& queue, WatcherState& watcher,
                              const std::optional<std::string>& id);

// Landed and failed items leave the queue.
CommandResult clear_finished_scans(ShellLink& link, QueueState& queue, WatcherState& watcher);

// Forgets which files were sent and the open batch, then has the watcher look at the folder
// afresh, so files still there are queued again.
CommandResult forget_sent_scans(ShellLink& link, QueueState& queue, WatcherState& watcher);

}  // namespace pommeray::scan
