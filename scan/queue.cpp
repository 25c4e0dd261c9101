/*
 * Moves scans through their states: an item starts as waiting, becomes sending when taken, and
 * ends as landed or failed; a failed one goes back to sending when its retry falls due, or to
 * waiting when a retry is asked for. Functions given a QueueState do each change in a single
 * locked call and find the item again by id, since it may have gone meanwhile. Those given a bare
 * Stored take no lock. Beside the items, `sent` remembers landed files by path and digest, so that
 * they are not queued twice.
 */
#include "scan/queue.h"

#include <algorithm>
#include <set>
#include <utility>

namespace pommeray::scan {
namespace {

bool finished(const QueueItem& item) {
  return item.state == ItemState::landed || item.state == ItemState::failed;
}

bool id_taken(const Stored& stored, const std::string& id) {
  return std::any_of(stored.items.begin(), stored.items.end(), [&](const QueueItem& item) { return item.id == id; });
}

// Time 5000 and a digest starting "0123456789abcdef" give "5000-0123456789ab". Items with the same
// time and the same first 12 digest characters collide, which callers resolve by raising the time.
std::string item_id(std::uint64_t added_at, const std::string& digest) {
  return std::to_string(added_at) + "-" + digest.substr(0, 12);
}

// The pointer holds only under the lock and until `items` is next added to or erased from.
QueueItem* first_with_id(Stored& stored, const std::string& id) {
  auto it = std::find_if(stored.items.begin(), stored.items.end(), [&](const QueueItem& item) { return item.id == id; });
  return it == stored.items.end() ? nullptr : &*it;
}

// The entries with the oldest `at` go until kMaxSentFiles remain.
void trim_sent(Stored& stored) {
  if (stored.sent.size() <= kMaxSentFiles) return;
  const std::size_t surplus = stored.sent.size() - kMaxSentFiles;
  using Entry = std::map<std::string, SentFile>::iterator;
  std::vector<Entry> entries;
  entries.reserve(stored.sent.size());
  for (auto it = stored.sent.begin(); it != stored.sent.end(); ++it) entries.push_back(it);
  auto older = [](const Entry& a, const Entry& b) { return a->second.at < b->second.at; };
  // Puts the `surplus` oldest entries in front without sorting the rest: three too many means
  // position 2, and entries 0 to 2 are erased. The early return guarantees a surplus of at least
  // 1, so the position is not negative. Erasing one map entry leaves the other iterators valid.
  std::nth_element(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(surplus - 1), entries.end(), older);
  for (std::size_t i = 0; i < surplus; ++i) stored.sent.erase(entries[i]);
}

// Whether the service may hold the file of a failed item already: it took the whole file and
// named no batch, or the program closed while the file was going up.
bool service_may_hold(const QueueItem& item) {
  return item.state == ItemState::failed && !item.retryAt && item.reason &&
         (*item.reason == kTakenWithoutBatch || *item.reason == kInterruptedReason);
}

// The finished items that stand first in the queue go until kMaxFinishedItems remain. A file
// the service may already hold stays until the user has looked: it is the only place that says
// to, and once it went the file would either go up again unseen (perhaps filed twice) or never
// (perhaps lost). Those kept do not count against the limit. Any other failure goes and is offered
// again, whether it waits for a retry (that is its retry) or the service refused it (it does not
// hold it).
void trim_finished(Stored& stored) {
  auto may_go = [](const QueueItem& item) { return finished(item) && !service_may_hold(item); };
  const auto count = static_cast<std::size_t>(std::count_if(stored.items.begin(), stored.items.end(), may_go));
  if (count <= kMaxFinishedItems) return;
  std::size_t surplus = count - kMaxFinishedItems;
  // Visits the items from the front, so with two too many the first two that may go are removed.
  // The count is captured by reference, so copies of the predicate share it.
  std::erase_if(stored.items, [&](const QueueItem& item) {
    if (surplus == 0 || !may_go(item)) return false;
    --surplus;
    return true;
  });
}

}  // namespace

// The count includes the failure just recorded: the first waits 30 seconds, the fourth 30 minutes,
// and from the fifth on there is no automatic retry.
std::optional<std::uint64_t> retry_delay_ms(std::uint32_t attempts) {
  switch (attempts) {
    case 1: return 30'000;
    case 2: return 120'000;
    case 3: return 600'000;
    case 4: return 1'800'000;
    default: return std::nullopt;
  }
}

bool enqueue_scan(QueueState& queue, const std::string& path, const std::string& name, const std::string& digest,
                  std::uint64_t size) {
  auto added = queue.stored.with([&](Stored& stored) {
    // Both path and digest must match, so a file rewritten with new contents under the same name
    // is queued again.
    if (auto sent = stored.sent.find(path); sent != stored.sent.end() && sent->second.digest == digest) return false;
    for (const auto& item : stored.items) {
      // Landed items do not block; `sent` answers for them. Once that memory is cleared, the same
      // file can be queued again although its landed item is still shown.
      if (item.path == path && item.digest == digest && item.state != ItemState::landed) return false;
    }
    // Two files with the same bytes offered in one millisecond would share an id, and every
    // change by id would reach the first: the later one is added a millisecond later.
    std::uint64_t added_at = queue.clock.wall_ms();
    while (id_taken(stored, item_id(added_at, digest))) ++added_at;
    QueueItem item;
    item.id = item_id(added_at, digest);
    item.path = path;
    item.name = name;
    item.size = size;
    item.digest = digest;
    item.addedAt = added_at;
    stored.items.push_back(std::move(item));
    return true;
  });
  return added.value_or(false);
}

std::optional<QueueItem> take_next_scan(QueueState& queue, std::uint64_t now) {
  auto taken = queue.stored.with([&](Stored& stored) -> std::optional<QueueItem> {
    // The first match in queue order wins, not the one due longest. Choosing and marking it under
    // one lock keeps two callers from taking the same item. `attempts` stays, so the delays keep
    // growing over the retries.
    for (auto& item : stored.items) {
      const bool due = item.state == ItemState::failed && item.retryAt && *item.retryAt <= now;
      if (item.state != ItemState::waiting && !due) continue;
      item.state = ItemState::sending;
      item.retryAt.reset();
      item.reason.reset();
      item.note.reset();
      return item;
    }
    return std::nullopt;
  });
  return taken ? std::move(*taken) : std::nullopt;
}

std::optional<std::uint64_t> next_retry_delay(const QueueState& queue, std::uint64_t now) {
  auto delay = queue.stored.with_shared([&](const Stored& stored) -> std::optional<std::uint64_t> {
    std::optional<std::uint64_t> soonest;
    for (const auto& item : stored.items) {
      if (item.state != ItemState::failed || !item.retryAt) continue;
      // A retry at 5000 seen at 3000 waits 2000; seen at 6000 it waits 0, where a plain unsigned
      // subtraction would wrap.
      const std::uint64_t wait = *item.retryAt > now ? *item.retryAt - now : 0;
      if (!soonest || wait < *soonest) soonest = wait;
    }
    return soonest;
  });
  return delay ? *delay : std::nullopt;
}

void set_scan_note(QueueState& queue, const std::string& id, std::optional<std::string> note) {
  queue.stored.with([&](Stored& stored) {
    if (QueueItem* item = first_with_id(stored, id)) item->note = std::move(note);
  });
}

std::optional<std::string> open_batch_id(const QueueState& queue, std::uint64_t now) {
  auto id = queue.stored.with_shared([&](const Stored& stored) -> std::optional<std::string> {
    if (!stored.batch) return std::nullopt;
    // If the clock was set back, the age counts as 0 and the batch stays open.
    const std::uint64_t age = now > stored.batch->lastAt ? now - stored.batch->lastAt : 0;
    if (age > kOpenBatchWindowMs) return std::nullopt;
    return stored.batch->id;
  });
  return id ? std::move(*id) : std::nullopt;
}

void mark_landed(QueueState& queue, const std::string& id, const std::string& batch_id,
                 std::optional<std::uint64_t> pages) {
  const std::uint64_t now = queue.clock.wall_ms();
  queue.stored.with([&](Stored& stored) {
    if (QueueItem* item = first_with_id(stored, id)) {
      item->state = ItemState::landed;
      item->batchId = batch_id;
      item->pages = pages;
      item->finishedAt = now;
      item->note.reset();
      item->reason.reset();
      stored.sent.insert_or_assign(item->path, SentFile{item->digest, now});
      trim_sent(stored);
    }
    // Runs even when the item has left the queue, since the batch received its file all the same.
    // A batch with 2 files goes to 3; a different id starts at 1.
    const std::uint64_t files = stored.batch && stored.batch->id == batch_id ? stored.batch->files + 1 : 1;
    stored.batch = OpenBatch{batch_id, now, files};
    // Comes last because it may erase the very item changed above.
    trim_finished(stored);
  });
}

void mark_failed(QueueState& queue, const std::string& id, const std::string& reason, bool retryable) {
  const std::uint64_t now = queue.clock.wall_ms();
  queue.stored.with([&](Stored& stored) {
    if (QueueItem* item = first_with_id(stored, id)) {
      // Stops at the maximum, since wrapping round would start the delays over.
      if (item->attempts < UINT32_MAX) ++item->attempts;
      item->state = ItemState::failed;
      item->reason = reason;
      item->note.reset();
      item->finishedAt = now;
      // Uses the count already raised: a first failure at 1'000 is due at 31'000. Without a retry
      // time, take_next_scan passes the item over until a retry is asked for.
      const auto delay = retryable ? retry_delay_ms(item->attempts) : std::nullopt;
      item->retryAt = delay ? std::optional<std::uint64_t>(now + *delay) : std::nullopt;
    }
    trim_finished(stored);
  });
}

namespace {

void back_to_waiting(QueueItem& item) {
  item.state = ItemState::waiting;
  // Gives the item the full series of delays again.
  item.attempts = 0;
  item.reason.reset();
  item.retryAt.reset();
  item.finishedAt.reset();
}

}  // namespace

void retry_failed_scan(QueueState& queue, const std::string& id) {
  queue.stored.with([&](Stored& stored) {
    QueueItem* item = first_with_id(stored, id);
    // An item being sent must be left alone, or it would be taken a second time while the first
    // upload still runs.
    if (item != nullptr && item->state == ItemState::failed) back_to_waiting(*item);
  });
}

void retry_all_failed_scans(QueueState& queue) {
  queue.stored.with([](Stored& stored) {
    for (auto& item : stored.items) {
      if (item.state == ItemState::failed) back_to_waiting(item);
    }
  });
}

// Unlike trim_finished, this also removes failed items the service may already hold. `sent` is
// untouched, so landed files stay known, while failed ones can be queued again when next offered.
void clear_finished_items(QueueState& queue) {
  queue.stored.with([](Stored& stored) { std::erase_if(stored.items, finished); });
}

void forget_sent_files(QueueState& queue) {
  queue.stored.with([](Stored& stored) {
    // The items stay, so files that have not landed are still guarded against being added twice.
    stored.sent.clear();
    stored.batch.reset();
  });
}

std::vector<QueueItem> queue_snapshot(const QueueState& queue) {
  auto items = queue.stored.with_shared([](const Stored& stored) { return stored.items; });
  return items ? std::move(*items) : std::vector<QueueItem>{};
}

std::size_t sent_remembered(const QueueState& queue) {
  return queue.stored.with_shared([](const Stored& stored) { return stored.sent.size(); }).value_or(0);
}

// The first holder keeps its id and later ones move on a millisecond at a time: a second item at
// 5000 becomes 5001, or 5002 if that is taken. Candidates are checked against the whole list,
// including items not yet visited, and addedAt changes along with the id.
void make_ids_unique(Stored& stored) {
  std::set<std::string> seen;
  for (auto& item : stored.items) {
    if (seen.insert(item.id).second) continue;
    std::uint64_t added_at = item.addedAt;
    do {
      ++added_at;
    } while (id_taken(stored, item_id(added_at, item.digest)));
    item.addedAt = added_at;
    item.id = item_id(added_at, item.digest);
    seen.insert(item.id);
  }
}

// Treats each sending item as cut off, so it fits only a moment when no upload is running. No
// retry time is set, because the file may have arrived; the reason given also makes trim_finished
// keep the item.
void mark_interrupted(Stored& stored, std::uint64_t now) {
  for (auto& item : stored.items) {
    if (item.state != ItemState::sending) continue;
    if (item.attempts < UINT32_MAX) ++item.attempts;
    item.state = ItemState::failed;
    item.retryAt.reset();
    item.note.reset();
    item.finishedAt = now;
    item.reason = std::string(kInterruptedReason);
  }
}

}  // namespace pommeray::scan
