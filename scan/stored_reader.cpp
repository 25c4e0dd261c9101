#include "scan/stored_reader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "base/strict_json.h"
#include "scan/queue_json.h"

namespace pommeray::scan {
namespace {

struct Refused {
  std::string why;
};

[[noreturn]] void refuse(std::string why) { throw Refused{std::move(why)}; }

std::string named(const std::string& where) { return where.empty() ? "the queue" : "`" + where + "`"; }

std::string below(const std::string& where, std::string_view key) {
  return where.empty() ? std::string(key) : where + "/" + std::string(key);
}

// The JSON pointer's segments, unescaped.
std::vector<std::string> segments_of(std::string_view pointer) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < pointer.size() && pointer[at] == '/') {
    const std::size_t end = std::min(pointer.find('/', at + 1), pointer.size());
    std::string segment;
    for (std::size_t i = at + 1; i < end; ++i) {
      if (pointer[i] == '~' && i + 1 < end) {
        segment += pointer[i + 1] == '1' ? '/' : '~';
        ++i;
      } else {
        segment += pointer[i];
      }
    }
    out.push_back(std::move(segment));
    at = end;
  }
  return out;
}

// Records refuse a key given twice. The sent-file memory is a map by path, not a record: a
// path given twice keeps its later entry.
void refuse_repeated_record_keys(const Json& root, const std::vector<std::string>& repeated) {
  const std::string sent_slot = root.is_array() ? "1" : "sent";
  for (const auto& pointer : repeated) {
    const auto segments = segments_of(pointer);
    if (segments.size() == 2 && segments[0] == sent_slot) continue;
    refuse("the key `" + (segments.empty() ? std::string() : segments.back()) + "` is given twice");
  }
}

// A record as an object, or as an array of its values in key order.
void expect_record(const Json& value, const std::string& where, std::size_t keys, bool all_keys_needed) {
  if (value.is_object()) return;
  if (!value.is_array()) refuse(named(where) + " should be an object or an array, not " + value.type_name());
  const std::size_t n = value.size();
  if (all_keys_needed && n != keys) {
    refuse(named(where) + " has " + std::to_string(n) + " elements; it takes exactly " + std::to_string(keys));
  }
  if (n > keys) {
    refuse(named(where) + " has " + std::to_string(n) + " elements, more than the " + std::to_string(keys) +
           " it takes");
  }
}

// The record's value for key, which stands at index in the array form; none when missing.
const Json* field(const Json& record, std::size_t index, std::string_view key) {
  if (record.is_array()) return index < record.size() ? &record[index] : nullptr;
  auto it = record.find(key);
  return it == record.end() ? nullptr : &*it;
}

const Json& required(const Json& record, std::size_t index, std::string_view key, const std::string& where) {
  const Json* value = field(record, index, key);
  if (!value) refuse(named(where) + " has no field `" + std::string(key) + "`");
  return *value;
}

std::string text(const Json& value, const std::string& where) {
  if (!value.is_string()) refuse(named(where) + " should be a string, not " + value.type_name());
  return value.get<std::string>();
}

std::uint64_t number(const Json& value, const std::string& where, std::uint64_t max) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > max) refuse(named(where) + " is too large");
    return n;
  }
  if (value.is_number_integer()) {
    if (value.get<std::int64_t>() < 0) refuse(named(where) + " is negative");
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (d < 0) refuse(named(where) + " is negative");
    if (d != std::floor(d)) refuse(named(where) + " is not a whole number");
    // The largest 64-bit value rounds up to 2^64 as a double.
    const double limit = static_cast<double>(max);
    if (max == std::numeric_limits<std::uint64_t>::max() ? d >= limit : d > limit) refuse(named(where) + " is too large");
    refuse(named(where) + " is written as a floating-point number");
  }
  refuse(named(where) + " should be an unsigned integer, not " + value.type_name());
}

constexpr std::uint64_t kU64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kU32 = std::numeric_limits<std::uint32_t>::max();

std::optional<std::string> optional_text(const Json* value, const std::string& where) {
  if (!value || value->is_null()) return std::nullopt;
  return text(*value, where);
}

std::optional<std::uint64_t> optional_number(const Json* value, const std::string& where) {
  if (!value || value->is_null()) return std::nullopt;
  return number(*value, where, kU64);
}

// A state name, or the one-key object {"waiting": null} that names it.
ItemState state(const Json& value, const std::string& where) {
  std::string name;
  if (value.is_string()) {
    name = value.get<std::string>();
  } else if (value.is_object() && value.size() == 1 && value.begin().value().is_null()) {
    name = value.begin().key();
  } else {
    refuse(named(where) + " should be a state, not " + value.type_name());
  }
  auto known = state_from_name(name);
  if (!known) refuse(named(where) + " is \"" + name + "\", which is not waiting, sending, landed or failed");
  return *known;
}

QueueItem item(const Json& value, const std::string& where) {
  expect_record(value, where, 14, false);
  auto at = [&](std::size_t index, std::string_view key) { return field(value, index, key); };
  auto place = [&](std::string_view key) { return below(where, key); };
  QueueItem out;
  if (const Json* v = at(0, "id")) out.id = text(*v, place("id"));
  if (const Json* v = at(1, "path")) out.path = text(*v, place("path"));
  if (const Json* v = at(2, "name")) out.name = text(*v, place("name"));
  if (const Json* v = at(3, "size")) out.size = number(*v, place("size"), kU64);
  if (const Json* v = at(4, "digest")) out.digest = text(*v, place("digest"));
  if (const Json* v = at(5, "addedAt")) out.addedAt = number(*v, place("addedAt"), kU64);
  if (const Json* v = at(6, "state")) out.state = state(*v, place("state"));
  if (const Json* v = at(7, "attempts")) out.attempts = static_cast<std::uint32_t>(number(*v, place("attempts"), kU32));
  out.reason = optional_text(at(8, "reason"), place("reason"));
  out.note = optional_text(at(9, "note"), place("note"));
  out.batchId = optional_text(at(10, "batchId"), place("batchId"));
  out.pages = optional_number(at(11, "pages"), place("pages"));
  out.finishedAt = optional_number(at(12, "finishedAt"), place("finishedAt"));
  out.retryAt = optional_number(at(13, "retryAt"), place("retryAt"));
  return out;
}

SentFile sent_file(const Json& value, const std::string& where) {
  expect_record(value, where, 2, true);
  SentFile out;
  out.digest = text(required(value, 0, "digest", where), below(where, "digest"));
  out.at = number(required(value, 1, "at", where), below(where, "at"), kU64);
  return out;
}

OpenBatch open_batch(const Json& value, const std::string& where) {
  expect_record(value, where, 3, true);
  OpenBatch out;
  out.id = text(required(value, 0, "id", where), below(where, "id"));
  out.lastAt = number(required(value, 1, "lastAt", where), below(where, "lastAt"), kU64);
  out.files = number(required(value, 2, "files", where), below(where, "files"), kU64);
  return out;
}

Stored stored(const Json& root) {
  expect_record(root, "", 3, false);
  Stored out;
  if (const Json* items = field(root, 0, "items")) {
    if (!items->is_array()) refuse("`items` should be an array, not " + std::string(items->type_name()));
    out.items.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) out.items.push_back(item((*items)[i], "items/" + std::to_string(i)));
  }
  if (const Json* sent = field(root, 1, "sent")) {
    if (!sent->is_object()) refuse("`sent` should be an object, not " + std::string(sent->type_name()));
    for (const auto& [path, file] : sent->items()) out.sent.insert_or_assign(path, sent_file(file, "sent/" + path));
  }
  if (const Json* batch = field(root, 2, "batch"); batch && !batch->is_null()) out.batch = open_batch(*batch, "batch");
  return out;
}

}  // namespace

StoredReading read_stored(std::string_view text) {
  auto reading = base::read_json_reporting(text, base::JsonLimits{});
  if (!reading.document) return {std::nullopt, std::move(reading.fault)};
  try {
    refuse_repeated_record_keys(*reading.document, reading.repeated);
    return {stored(*reading.document), {}};
  } catch (const Refused& refused) {
    return {std::nullopt, refused.why};
  }
}

}  // namespace pommeray::scan
