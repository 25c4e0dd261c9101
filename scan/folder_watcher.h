#pragma once
// The folder watcher: the intake of scanning. While the settings ask for it, it watches the
// scan folder, lists it on every change and on a timer, waits until each document has
// stopped changing, digests it and offers it to the queue; then it saves the queue, tells
// the pages and wakes the uploader. It never moves, renames or deletes anything there.
#include <chrono>
#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>
#include <variant>

#include "base/signal_channel.h"
#include "platform/folder_watch.h"
#include "scan/shell_link.h"
#include "scan/state.h"

namespace pommeray::scan {

// Room in the folder-event channel: a burst of changes costs a few passes, not one each.
inline constexpr std::size_t kFolderEventRoom = 8;
inline constexpr std::chrono::milliseconds kSettlingWait{2'000};
inline constexpr std::chrono::milliseconds kQuietWait{30'000};

// Starts the loop on the watcher's own thread, once; later calls only log.
void start_watcher(ShellLink& link, WatcherState& watcher, QueueState& queue);

// The loop's body; returns only when stop is asked.
void watcher_loop(ShellLink& link, WatcherState& watcher, QueueState& queue, std::stop_token stop);

// Whether settings still ask for folder to be watched (compared as paths, so a trailing
// separator makes no difference).
bool watch_still_wanted(const WatchSettings& settings, const std::string& folder);

// The system's watch on folder, putting one signal into events for every report without
// waiting; it runs until dropped. Errors: "This computer could not watch a folder: {e}",
// "Could not watch {folder}: {e}".
std::variant<std::unique_ptr<platform::FolderWatch>, std::string> start_folder_watch(
    const std::string& folder, std::shared_ptr<base::SignalChannel> events);

struct FileDigest {
  std::string hex;  // lower-case SHA-256
};

// Streams the file at path through SHA-256, without following a link and only for a regular
// file. Errors: "Could not open {path}: {e}", "Could not read {path}: {e}". Blocking: on the
// blocking pool.
std::variant<FileDigest, std::string> file_digest(const std::string& path);

}  // namespace pommeray::scan
