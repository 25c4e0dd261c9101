#pragma once
// Making the folder watcher's one-line status: after each listing, and after each failure.
#include <string>

#include "scan/folder_listing.h"
#include "scan/state.h"

namespace pommeray::scan {

// "Watching. {n} files in the folder." and, when some cannot be filed, the sentence that says
// how many and of which kinds.
std::string listing_message(const FolderListing& listing);

// Stores the success status of listing, made now.
void listing_status(WatcherState& watcher, const FolderListing& listing);

// Logs "[watcher] {message}" and stores it as a failure status, made now.
void watch_error(WatcherState& watcher, const std::string& message);

// Replaces the last status; dropped when its lock is broken.
void set_watch_status(WatcherState& watcher, WatchStatus status);

}  // namespace pommeray::scan
