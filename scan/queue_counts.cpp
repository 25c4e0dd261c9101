#include "scan/queue_counts.h"

namespace pommeray::scan {

QueueCounts queue_counts(const QueueState& queue) {
  auto counts = queue.stored.with_shared([](const Stored& stored) {
    QueueCounts out;
    for (const auto& item : stored.items) {
      switch (item.state) {
        case ItemState::waiting: ++out.waiting; break;
        case ItemState::sending: ++out.sending; break;
        case ItemState::landed: ++out.landed; break;
        case ItemState::failed: ++out.failed; break;
      }
    }
    return out;
  });
  return counts.value_or(QueueCounts{});
}

Json to_json(const QueueCounts& counts) {
  Json out = Json::object();
  out["waiting"] = counts.waiting;
  out["sending"] = counts.sending;
  out["landed"] = counts.landed;
  out["failed"] = counts.failed;
  return out;
}

}  // namespace pommeray::scan
