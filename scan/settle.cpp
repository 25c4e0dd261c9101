/*
 * Holds back files that may still be being written until their size and modification time have
 * stayed the same for kSettleMs. The caller passes in each folder listing with the current time;
 * the entries in watcher.seen carry the wait from one call to the next. The other two functions
 * read those entries to tell whether, and how soon, another look is due.
 */
#include "scan/settle.h"

#include <filesystem>
#include <unordered_map>

namespace pommeray::scan {

// Rebuilds the path from its parts, so "/scans//a.pdf" and "/scans/a.pdf" share a key. The work is
// on text alone: links and ".." are not resolved.
std::string path_key(const std::string& path) {
  std::string key;
  for (const auto& part : std::filesystem::path(path)) {
    if (part.empty()) continue;  // what a trailing separator leaves
    if (!key.empty() && key.back() != '/') key += '/';
    key += part.native();
  }
  return key;
}

std::vector<ListedFile> settle_files(WatcherState& watcher, const std::vector<ListedFile>& files, std::uint64_t now) {
  std::unordered_map<std::string, const ListedFile*> listed;
  listed.reserve(files.size());
  for (const auto& file : files) listed.emplace(path_key(file.path), &file);

  auto ready = watcher.seen.with([&](std::map<std::string, SeenFile>& seen) {
    // Keep the entries of listed files, under the path as this listing writes it.
    std::map<std::string, SeenFile> kept;
    for (auto& [path, entry] : seen) {
      // The entry keeps its since, so a folder spelled differently does not restart the wait.
      // Files no longer listed drop out here.
      if (auto it = listed.find(path_key(path)); it != listed.end()) kept.emplace(it->second->path, entry);
    }
    seen = std::move(kept);

    std::vector<ListedFile> out;
    for (const auto& file : files) {
      auto it = seen.find(file.path);
      if (it == seen.end()) {
        // A first sighting starts the wait and never returns the file at once.
        seen.emplace(file.path, SeenFile{file.size, file.modified, now});
      } else if (it->second.size != file.size || it->second.modified != file.modified) {
        it->second = SeenFile{file.size, file.modified, now};
      } else {
        // A clock set back counts as no time passed.
        const std::uint64_t unchanged_for = now > it->second.since ? now - it->second.since : 0;
        if (unchanged_for >= kSettleMs) {
          // Handed out and forgotten: if a later listing still has the file, it starts a new wait.
          seen.erase(it);
          out.push_back(file);
        }
      }
    }
    return out;
  });
  return ready ? std::move(*ready) : std::vector<ListedFile>{};
}

bool files_settling(const WatcherState& watcher) {
  return watcher.seen.with_shared([](const std::map<std::string, SeenFile>& seen) { return !seen.empty(); })
      .value_or(false);
}

// None when nothing is waiting; 0 when an entry is already due. Otherwise the shortest wait, so
// with entries due in 300 and 900 ms it gives 300.
std::optional<std::uint64_t> settle_due_in(const WatcherState& watcher, std::uint64_t now) {
  return watcher.seen
      .with_shared([now](const std::map<std::string, SeenFile>& seen) -> std::optional<std::uint64_t> {
        std::optional<std::uint64_t> soonest;
        for (const auto& [path, entry] : seen) {
          const std::uint64_t due = entry.since + kSettleMs;
          const std::uint64_t in = due > now ? due - now : 0;
          if (!soonest || in < *soonest) soonest = in;
        }
        return soonest;
      })
      .value_or(std::nullopt);
}

}  // namespace pommeray::scan
