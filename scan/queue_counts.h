#pragma once
// How many scan-queue items are in each state.
#include <cstdint>

#include "scan/state.h"

namespace pommeray::scan {

struct QueueCounts {
  std::uint64_t waiting = 0;
  std::uint64_t sending = 0;
  std::uint64_t landed = 0;
  std::uint64_t failed = 0;

  bool operator==(const QueueCounts&) const = default;
};

// The counts at this moment, read under the queue's lock; all 0 when the lock is broken.
QueueCounts queue_counts(const QueueState& queue);

}  // namespace pommeray::scan
