#include "scan/queue_counts.h"

namespace pommeray::scan {

QueueCounts queue_counts(const QueueState& queue) {
  QueueCounts counts;
  // Counted under the lock: the items are not copied out for this.
  (void)queue.stored.with_shared([&](const Stored& stored) {
    for (const auto& item : stored.items) {
      switch (item.state) {
        case ItemState::waiting: ++counts.waiting; break;
        case ItemState::sending: ++counts.sending; break;
        case ItemState::landed: ++counts.landed; break;
        case ItemState::failed: ++counts.failed; break;
      }
    }
  });
  return counts;
}

}  // namespace pommeray::scan
