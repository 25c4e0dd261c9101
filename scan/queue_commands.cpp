/*
 * Ties the queue's in-memory operations to the saved file, the wake signals and the page. The view
 * is built from values fetched one after another from shell, queue and watcher. A changing command
 * refuses while the shell is locked, then changes the queue, saves it and announces the change
 * last.
 */
#include "scan/queue_commands.h"

#include "scan/queue.h"
#include "scan/queue_counts.h"
#include "scan/queue_file.h"
#include "scan/queue_json.h"
#include "scan/watch_status.h"

namespace pommeray::scan {
namespace {

template <class T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

Json load_scan_queue(ShellLink& link, QueueState& queue, WatcherState& watcher) {
  const WatchSettings settings = link.watch_settings();
  // These calls take the queue's lock separately, so a change made between them can leave counts
  // that do not match the listed items.
  const std::size_t sent = sent_remembered(queue);
  const auto items = queue_snapshot(queue);
  const QueueCounts counts = queue_counts(queue);
  const auto status = watch_status(watcher);
  const auto server = link.server_url();
  const auto token = link.access_token();
  const auto batch = open_batch_id(queue, queue.clock.wall_ms());

  Json listed = Json::array();
  for (const auto& item : items) listed.push_back(to_json(item));
  Json view = Json::object();
  view["items"] = std::move(listed);
  view["counts"] = to_json(counts);
  view["watching"] = settings.watchEnabled;
  view["folder"] = or_null(settings.scanFolder);
  view["status"] = status ? to_json(*status) : Json(nullptr);
  view["serverUrl"] = or_null(server);
  // An empty token counts as signed out, the same as none.
  view["signedIn"] = token.has_value() && !token->empty();
  view["batchId"] = or_null(batch);
  view["sentRemembered"] = sent;
  return view;
}

CommandResult retry_scan_item(ShellLink& link, QueueState& queue, WatcherState&, const std::optional<std::string>& id) {
  if (link.locked()) return std::string(kLockedRefusal);
  if (id) {
    retry_failed_scan(queue, *id);
  } else {
    retry_all_failed_scans(queue);
  }
  // The queue operations leave saving to their caller; without this the retry would be lost on
  // restart.
  save_queue(queue, link);
  queue.wake.signal();
  queue_changed(link);
  return Json(nullptr);
}

CommandResult clear_finished_scans(ShellLink& link, QueueState& queue, WatcherState&) {
  if (link.locked()) return std::string(kLockedRefusal);
  clear_finished_items(queue);
  save_queue(queue, link);
  queue_changed(link);
  return Json(nullptr);
}

CommandResult forget_sent_scans(ShellLink& link, QueueState& queue, WatcherState& watcher) {
  if (link.locked()) return std::string(kLockedRefusal);
  forget_sent_files(queue);
  save_queue(queue, link);
  // Reset comes before the signal, so the woken watcher starts from the cleared state.
  reset_watcher(watcher);
  watcher.wake.signal();
  queue_changed(link);
  return Json(nullptr);
}

}  // namespace pommeray::scan
