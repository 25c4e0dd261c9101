#pragma once
// The JSON form of the scan queue's records, shared by scan-queue.json and the queue view:
// every key always written, in its fixed order, null for an absent value.
#include <optional>
#include <string_view>

#include "base/json.h"
#include "scan/state.h"

namespace pommeray::scan {

// "waiting", "sending", "landed", "failed".
std::string_view state_name(ItemState state);
std::optional<ItemState> state_from_name(std::string_view name);

// The fourteen keys of an item, from "id" to "retryAt".
Json to_json(const QueueItem& item);
// {"digest", "at"}.
Json to_json(const SentFile& file);
// {"id", "lastAt", "files"}.
Json to_json(const OpenBatch& batch);
// {"items", "sent", "batch"}, the batch null when none is open.
Json to_json(const Stored& stored);

}  // namespace pommeray::scan
