#include "scan/folder_watcher.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/utf8.h"
#include "base/tasks.h"
#include "platform/display_text.h"
#include "scan/folder_listing.h"
#include "scan/queue.h"
#include "scan/queue_file.h"
#include "scan/scan_file.h"
#include "scan/settle.h"
#include "scan/watch_report.h"
#include "scan/watch_status.h"

namespace pommeray::scan {
namespace {

std::chrono::milliseconds next_wait(const WatcherState& watcher) {
  // A settling file is looked at again as soon as it can be ready, so a scan waits out the
  // settle time and not a whole extra timer period on top.
  const auto due = settle_due_in(watcher, watcher.clock.wall_ms());
  if (!due) return kQuietWait;
  return std::min(std::chrono::milliseconds(*due), kSettlingWait);
}

bool watch_wanted(const WatchSettings& settings) {
  return settings.watchEnabled && settings.scanFolder && !base::is_blank(*settings.scanFolder);
}

// The digest remembered for the file as listed, if its size and time are still the same.
std::optional<std::string> known_digest(const WatcherState& watcher, const ListedFile& file) {
  return watcher.digests
      .with_shared([&](const std::map<std::string, KnownDigest>& known) -> std::optional<std::string> {
        const auto it = known.find(file.path);
        if (it == known.end() || it->second.size != file.size || it->second.modified != file.modified) {
          return std::nullopt;
        }
        return it->second.digest;
      })
      .value_or(std::nullopt);
}

// Only the files of this listing are remembered.
void forget_unlisted_digests(WatcherState& watcher, const std::vector<ListedFile>& files) {
  std::set<std::string> listed;
  for (const auto& file : files) listed.insert(file.path);
  watcher.digests.with([&](std::map<std::string, KnownDigest>& known) {
    std::erase_if(known, [&](const auto& entry) { return !listed.contains(entry.first); });
  });
}

// The file's digest: remembered, or read on the blocking pool. A failure becomes the status.
std::optional<std::string> digest_of(WatcherState& watcher, const ListedFile& file) {
  if (auto known = known_digest(watcher, file)) return known;
  std::variant<FileDigest, std::string> digested;
  try {
    digested = base::run_blocking([path = file.path] { return file_digest(path); }).get();
  } catch (const std::exception& e) {
    watch_error(watcher, "Could not read " + platform::display_text(file.path) + ": " + e.what());
    return std::nullopt;
  }
  if (auto* error = std::get_if<std::string>(&digested)) {
    watch_error(watcher, *error);
    return std::nullopt;
  }
  std::string hex = std::get<FileDigest>(digested).hex;
  watcher.digests.with([&](std::map<std::string, KnownDigest>& known) {
    known.insert_or_assign(file.path, KnownDigest{file.size, file.modified, hex});
  });
  return hex;
}

// Offers one ready file to the queue; whether the queue took it.
bool offer_file(WatcherState& watcher, QueueState& queue, const ListedFile& file) {
  const auto digest = digest_of(watcher, file);
  if (!digest) return false;
  std::string name = platform::display_text(std::filesystem::path(file.path).filename().string());
  if (name.empty()) name = "a scan";
  // A file the queue already knows by path and digest is simply not added again.
  return enqueue_scan(queue, platform::display_text(file.path), name, *digest, file.size);
}

// One listing of the folder and what follows from it.
void pass(ShellLink& link, WatcherState& watcher, QueueState& queue, const std::string& folder) {
  auto listed = scan_folder_files(folder);
  if (auto* error = std::get_if<std::string>(&listed)) {
    watch_error(watcher, *error);
    return;
  }
  const auto& listing = std::get<FolderListing>(listed);
  listing_status(watcher, listing);
  forget_unlisted_digests(watcher, listing.files);
  const auto ready = settle_files(watcher, listing.files, watcher.clock.wall_ms());
  bool added = false;
  for (const auto& file : ready) added = offer_file(watcher, queue, file) || added;
  // Only a queue that took something is saved and shown again, and the uploader looks at it:
  // the files left in the folder come round every half minute.
  if (!added) return;
  save_queue(queue, link);
  queue_changed(link);
  queue.wake.signal();
}

// Watches folder until the wake-up signal, a change of settings or stop ends it.
void watch_folder(ShellLink& link, WatcherState& watcher, QueueState& queue, const std::string& folder,
                  std::stop_token stop) {
  auto events = std::make_shared<base::SignalChannel>(kFolderEventRoom, watcher.wake);
  std::unique_ptr<platform::FolderWatch> os_watch;  // dropped before events
  auto started = start_folder_watch(folder, events);
  if (auto* error = std::get_if<std::string>(&started)) {
    // Passes go on, on the timer alone.
    watch_error(watcher, *error);
  } else {
    os_watch = std::move(std::get<std::unique_ptr<platform::FolderWatch>>(started));
  }
  while (!stop.stop_requested() && watch_still_wanted(link.watch_settings(), folder)) {
    pass(link, watcher, queue, folder);
    const auto deadline = watcher.clock.steady_now() + next_wait(watcher);
    const base::Wake woke = os_watch ? events->wait_until(deadline, stop) : watcher.wake.wait_until(deadline, stop);
    // The wake-up signal means the settings may have changed: start over from them.
    if (woke == base::Wake::signalled || woke == base::Wake::stopped) return;
  }
}

}  // namespace

void start_watcher(ShellLink& link, WatcherState& watcher, QueueState& queue) {
  if (watcher.started.exchange(true)) {
    base::log_line("[watcher] already watching; not starting a second one");
    return;
  }
  watcher.loop = std::jthread(
      [&link, &watcher, &queue](std::stop_token stop) {
        base::name_this_thread("watcher");
        watcher_loop(link, watcher, queue, std::move(stop));
      });
}

void watcher_loop(ShellLink& link, WatcherState& watcher, QueueState& queue, std::stop_token stop) {
  while (!stop.stop_requested()) {
    const WatchSettings settings = link.watch_settings();
    if (!watch_wanted(settings)) {
      reset_watcher(watcher);
      watcher.wake.wait(stop);
      continue;
    }
    watch_folder(link, watcher, queue, *settings.scanFolder, stop);
  }
}

bool watch_still_wanted(const WatchSettings& settings, const std::string& folder) {
  return settings.watchEnabled && settings.scanFolder && path_key(*settings.scanFolder) == path_key(folder);
}

std::variant<std::unique_ptr<platform::FolderWatch>, std::string> start_folder_watch(
    const std::string& folder, std::shared_ptr<base::SignalChannel> events) {
  // The callback holds the channel's only sender and never waits: a full channel drops it.
  auto created = platform::FolderWatch::create([events = std::move(events)](const platform::FolderReport&) {
    events->try_send();
  });
  if (auto* error = std::get_if<std::string>(&created)) return "This computer could not watch a folder: " + *error;
  auto watch = std::move(std::get<std::unique_ptr<platform::FolderWatch>>(created));
  if (auto error = watch->watch(folder)) return "Could not watch " + platform::display_text(folder) + ": " + *error;
  return watch;
}

std::variant<FileDigest, std::string> file_digest(const std::string& path) {
  auto digested = digest_scan_file(path);
  if (auto* digest = std::get_if<std::string>(&digested)) return FileDigest{std::move(*digest)};
  const auto& failed = std::get<ScanFileError>(digested);
  const char* what = failed.kind == ScanFileError::Kind::read_failed ? "Could not read " : "Could not open ";
  return what + platform::display_text(path) + ": " + failed.message;
}

}  // namespace pommeray::scan
