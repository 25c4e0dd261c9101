#pragma once
// scan-queue.json: the scan queue across restarts. Read once at start, written after every
// change by whoever made it.
#include <filesystem>
#include <optional>

#include "scan/shell_link.h"
#include "scan/state.h"

namespace pommeray::scan {

inline constexpr const char* kQueueFileName = "scan-queue.json";

// The configuration folder joined with scan-queue.json; none when that folder cannot be named.
std::optional<std::filesystem::path> queue_file_path(const ShellLink& link);

// Fills the queue from the file, once, before the watcher and the uploader start. A missing or
// unreadable file leaves it empty without a word; a file that is no queue is logged, kept
// beside as scan-queue.json.bad, and the queue starts empty. Items left sending become failed.
void load_queue(QueueState& queue, const ShellLink& link);

// Writes the whole queue, replacing the file in one step. Saves never interleave and the
// last one wins; failures are only logged. Blocks on the disk: never on the main thread.
void save_queue(QueueState& queue, const ShellLink& link);

}  // namespace pommeray::scan
