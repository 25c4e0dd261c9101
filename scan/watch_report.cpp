/*
 * Words a folder listing as one status sentence and stores it, or a failure text, as the watcher's
 * latest status. Successes and failures both end in set_watch_status, so a new report replaces the
 * one before. The time in a status comes from the watcher's own clock.
 */
#include "scan/watch_report.h"

#include <algorithm>
#include <utility>

#include "base/log.h"

namespace pommeray::scan {

std::string listing_message(const FolderListing& listing) {
  const std::size_t n = listing.files.size();
  std::string text = n == 0   ? std::string("Watching. Nothing in the folder.")
                     : n == 1 ? std::string("Watching. 1 file in the folder.")
                              : "Watching. " + std::to_string(n) + " files in the folder.";
  if (listing.unfileable == 0) return text;

  std::string kinds = " (";
  // At most three kinds are named: with five, the first three are listed and the bracket ends in "
  // and others)".
  const std::size_t shown = std::min<std::size_t>(listing.kinds.size(), 3);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) kinds += ", ";
    kinds += listing.kinds[i];
  }
  kinds += listing.kinds.size() > 3 ? " and others)" : ")";
  if (listing.unfileable == 1) {
    text += " 1 other file in the folder";
    text += kinds;
    text += " is not a kind that can be filed, so nothing was sent for it.";
  } else {
    text += ' ';
    text += std::to_string(listing.unfileable);
    text += " other files in the folder";
    text += kinds;
    text += " are not a kind that can be filed, so nothing was sent for them.";
  }
  return text;
}

void listing_status(WatcherState& watcher, const FolderListing& listing) {
  set_watch_status(watcher, WatchStatus{watcher.clock.wall_ms(), true, listing_message(listing),
                                        static_cast<std::uint64_t>(listing.files.size())});
}

void watch_error(WatcherState& watcher, const std::string& message) {
  // Logged first, so the failure is still on record when storing the status does not succeed.
  base::log_line("[watcher] " + message);
  set_watch_status(watcher, WatchStatus{watcher.clock.wall_ms(), false, message, 0});
}

void set_watch_status(WatcherState& watcher, WatchStatus status) { watcher.status.write(std::move(status)); }

}  // namespace pommeray::scan
