#pragma once
// How many items of the scan queue are in each state, for the tray tooltip and the settings
// view.
#include <cstdint>

#include "base/json.h"
#include "scan/state.h"

namespace pommeray::scan {

struct QueueCounts {
  std::uint64_t waiting = 0;
  std::uint64_t sending = 0;
  std::uint64_t landed = 0;
  std::uint64_t failed = 0;

  bool operator==(const QueueCounts&) const = default;
};

// Read under the queue's lock; all zero when that lock is broken.
QueueCounts queue_counts(const QueueState& queue);

// {"waiting", "sending", "landed", "failed"} in this order.
Json to_json(const QueueCounts& counts);

}  // namespace pommeray::scan
