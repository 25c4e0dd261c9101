#pragma once
// The scan queue's operations. Each holds the queue's lock for its own short run only and does
// no file or network work; the caller saves the queue afterwards (scan/queue_file.h).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scan/state.h"

namespace pommeray::scan {

inline constexpr std::size_t kMaxSentFiles = 5000;
inline constexpr std::size_t kMaxFinishedItems = 200;
inline constexpr std::uint64_t kOpenBatchWindowMs = 600'000;
inline constexpr std::string_view kInterruptedReason =
    "The app closed while this was going up. It may already be in the batch — open the batch and look before "
    "sending it again.";
inline constexpr std::string_view kTakenWithoutBatch =
    "The server took the file but did not say which batch it went into. Open the batches screen and look before "
    "sending it again.";

// The retry delay after the attempts-th retryable failure; none from the 5th on.
std::optional<std::uint64_t> retry_delay_ms(std::uint32_t attempts);

// Returns whether an item was added (the watcher does not need it; tests do).
bool enqueue_scan(QueueState& queue, const std::string& path, const std::string& name, const std::string& digest,
                  std::uint64_t size);
std::optional<QueueItem> take_next_scan(QueueState& queue, std::uint64_t now);
std::optional<std::uint64_t> next_retry_delay(const QueueState& queue, std::uint64_t now);
void set_scan_note(QueueState& queue, const std::string& id, std::optional<std::string> note);
std::optional<std::string> open_batch_id(const QueueState& queue, std::uint64_t now);
void mark_landed(QueueState& queue, const std::string& id, const std::string& batch_id,
                 std::optional<std::uint64_t> pages);
void mark_failed(QueueState& queue, const std::string& id, const std::string& reason, bool retryable);
void retry_failed_scan(QueueState& queue, const std::string& id);
void retry_all_failed_scans(QueueState& queue);
void clear_finished_items(QueueState& queue);
void forget_sent_files(QueueState& queue);
std::vector<QueueItem> queue_snapshot(const QueueState& queue);
// 0 when the lock is broken.
std::size_t sent_remembered(const QueueState& queue);
// Gives an item whose id an earlier item has already a later addedAt, and the id that goes with
// it, so that every change by id reaches one item. For queues written before ids were unique.
void make_ids_unique(Stored& stored);
// Every item left sending becomes failed with kInterruptedReason (no retry time).
void mark_interrupted(Stored& stored, std::uint64_t now);

}  // namespace pommeray::scan
