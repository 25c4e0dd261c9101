/*
 * Builds JSON from the queue's records, the smaller converters feeding the one for the whole
 * stored queue. State names are defined in one switch, and the reverse lookup goes through it, so
 * writing and reading cannot drift apart.
 */
#include "scan/queue_json.h"

namespace pommeray::scan {
namespace {

// Yields an explicit null for an absent value, so the key stays in the object.
template <class T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

std::string_view state_name(ItemState state) {
  switch (state) {
    case ItemState::waiting: return "waiting";
    case ItemState::sending: return "sending";
    case ItemState::landed: return "landed";
    case ItemState::failed: return "failed";
  }
  // Reached just for a value outside the enumerators. A state added to the enum needs its case
  // above, or it would be written as waiting.
  return "waiting";
}

// Tries the states in turn against state_name. The match is exact: "failed" is found, "Failed"
// gives none. A new state must join this list too.
std::optional<ItemState> state_from_name(std::string_view name) {
  for (const auto state : {ItemState::waiting, ItemState::sending, ItemState::landed, ItemState::failed}) {
    if (state_name(state) == name) return state;
  }
  return std::nullopt;
}

Json to_json(const QueueItem& item) {
  Json out = Json::object();
  out["id"] = item.id;
  out["path"] = item.path;
  out["name"] = item.name;
  out["size"] = item.size;
  out["digest"] = item.digest;
  out["addedAt"] = item.addedAt;
  out["state"] = state_name(item.state);
  out["attempts"] = item.attempts;
  out["reason"] = or_null(item.reason);
  out["note"] = or_null(item.note);
  out["batchId"] = or_null(item.batchId);
  out["pages"] = or_null(item.pages);
  out["finishedAt"] = or_null(item.finishedAt);
  out["retryAt"] = or_null(item.retryAt);
  return out;
}

Json to_json(const SentFile& file) {
  Json out = Json::object();
  out["digest"] = file.digest;
  out["at"] = file.at;
  return out;
}

Json to_json(const OpenBatch& batch) {
  Json out = Json::object();
  out["id"] = batch.id;
  out["lastAt"] = batch.lastAt;
  out["files"] = batch.files;
  return out;
}

Json to_json(const Stored& stored) {
  Json items = Json::array();
  for (const auto& item : stored.items) items.push_back(to_json(item));
  Json sent = Json::object();
  // A reference to the object's own container, so the entries appended below land directly in
  // sent; it must not be used once sent is moved from.
  auto& entries = sent.get_ref<Json::object_t&>();
  entries.reserve(stored.sent.size());
  // The paths of a std::map are distinct: append without the ordered map's search per key.
  for (const auto& [path, file] : stored.sent) entries.Container::emplace_back(path, to_json(file));
  Json out = Json::object();
  out["items"] = std::move(items);
  out["sent"] = std::move(sent);
  out["batch"] = stored.batch ? to_json(*stored.batch) : Json(nullptr);
  return out;
}

}  // namespace pommeray::scan
