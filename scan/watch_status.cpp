/*
 * Reads, clears and serialises the folder watcher's shared state; a reset writes its three fields
 * one after the other, not in one step.
 */
#include "scan/watch_status.h"

namespace pommeray::scan {

std::optional<WatchStatus> watch_status(const WatcherState& watcher) {
  auto status = watcher.status.read();
  // A failed read and a status not yet set both give nullopt.
  return status ? *status : std::nullopt;
}

void reset_watcher(WatcherState& watcher) {
  watcher.status.write(std::nullopt);
  watcher.seen.write({});
  watcher.digests.write({});
}

Json to_json(const WatchStatus& status) {
  Json out = Json::object();
  out["at"] = status.at;
  out["ok"] = status.ok;
  out["message"] = status.message;
  out["files"] = status.files;
  return out;
}

}  // namespace pommeray::scan
