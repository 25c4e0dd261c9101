#pragma once
// Waiting until a file in the scan folder has stopped changing: a scanner or a copy may still
// be writing it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scan/folder_listing.h"
#include "scan/state.h"

namespace pommeray::scan {

// A file is ready once a pass finds it unchanged this long after the pass that first saw its
// present size and time.
inline constexpr std::uint64_t kSettleMs = 3'000;

// Records this pass's listing in the seen files and returns the files found ready, in listing
// order; a ready file leaves the record. Entries of files no longer listed are dropped. None
// ready when the record's lock is broken.
std::vector<ListedFile> settle_files(WatcherState& watcher, const std::vector<ListedFile>& files, std::uint64_t now);

// Whether any file is still settling (false when the lock is broken).
bool files_settling(const WatcherState& watcher);

// How long until the first settling file has been unchanged long enough; none when nothing
// settles (or the lock is broken).
std::optional<std::uint64_t> settle_due_in(const WatcherState& watcher, std::uint64_t now);

// path as a key that ignores doubled and trailing separators, so "/a//b/" and "/a/b" match.
std::string path_key(const std::string& path);

}  // namespace pommeray::scan
