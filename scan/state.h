#pragma once
// The scanning subsystem's members of AppState: the folder watcher's, the scan queue's and
// the page-job broker's. The operations on them live beside their own Parts.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/guarded.h"
#include "base/wake_signal.h"
#include "scan/page_reply_channel.h"

namespace pommeray::scan {

// ---- folder watcher

// A file seen in the scan folder that has not yet been found ready.
struct SeenFile {
  std::uint64_t size = 0;
  std::uint64_t modified = 0;  // ms since the Unix epoch
  std::uint64_t since = 0;     // ms since the Unix epoch
};

// The digest of a file as the listing last described it.
struct KnownDigest {
  std::uint64_t size = 0;
  std::uint64_t modified = 0;  // ms since the Unix epoch
  std::string digest;
};

struct WatchStatus {
  std::uint64_t at = 0;
  bool ok = false;
  std::string message;
  std::uint64_t files = 0;
};

struct WatcherState {
  explicit WatcherState(base::Clock& clock);

  WatcherState(const WatcherState&) = delete;
  WatcherState& operator=(const WatcherState&) = delete;

  base::Clock& clock;
  base::WakeSignal wake;
  base::Guarded<std::map<std::string, SeenFile>> seen;  // full path → file
  // Full path → its digest, for the listed files that were digested: a file left in the
  // folder is not read again while its size and time stay as they were.
  base::Guarded<std::map<std::string, KnownDigest>> digests;
  base::Guarded<std::optional<WatchStatus>> status;
  std::atomic<bool> started{false};
  // The loop, once started. Last, so that it ends before the members it uses go; the owner
  // stops it before the queue and the shell it was given go too.
  std::jthread loop;
};

WatcherState new_watcher_state(base::Clock& clock = base::real_clock());

// ---- scan queue

enum class ItemState { waiting, sending, landed, failed };

struct QueueItem {
  std::string id;
  std::string path;
  std::string name;
  std::uint64_t size = 0;
  std::string digest;
  std::uint64_t addedAt = 0;
  ItemState state = ItemState::waiting;
  std::uint32_t attempts = 0;
  std::optional<std::string> reason;
  std::optional<std::string> note;
  std::optional<std::string> batchId;
  std::optional<std::uint64_t> pages;
  std::optional<std::uint64_t> finishedAt;
  std::optional<std::uint64_t> retryAt;

  bool operator==(const QueueItem&) const = default;
};

struct SentFile {
  std::string digest;
  std::uint64_t at = 0;

  bool operator==(const SentFile&) const = default;
};

struct OpenBatch {
  std::string id;
  std::uint64_t lastAt = 0;
  std::uint64_t files = 0;

  bool operator==(const OpenBatch&) const = default;
};

// The whole queue, as kept in memory and in scan-queue.json.
struct Stored {
  std::vector<QueueItem> items;
  std::map<std::string, SentFile> sent;  // full path → the file that landed
  std::optional<OpenBatch> batch;

  bool operator==(const Stored&) const = default;
};

struct QueueState {
  explicit QueueState(base::Clock& clock);

  QueueState(const QueueState&) = delete;
  QueueState& operator=(const QueueState&) = delete;

  base::Clock& clock;
  base::WakeSignal wake;  // the uploader's
  base::Guarded<Stored> stored;
  // Taken by a save before it copies the record out and held until the file is written, so
  // saves land in the order they copied and the last one wins, without holding `stored`
  // across the disk.
  std::mutex save_order;
  std::atomic<bool> started{false};  // the uploader has been started
};

QueueState new_queue_state(base::Clock& clock = base::real_clock());

// ---- page-job broker

struct PageJob {
  std::string id;
  std::string name;
  std::string pdf;  // the whole file in standard base64
};

struct PageJobs {
  PageJobs() = default;
  PageJobs(const PageJobs&) = delete;
  PageJobs& operator=(const PageJobs&) = delete;

  base::Guarded<std::deque<PageJob>> jobs;
  base::Guarded<std::map<std::string, PageReplySender>> waiters;  // job id → the upload waiting
  std::atomic<std::uint64_t> next_job{0};
};

}  // namespace pommeray::scan
