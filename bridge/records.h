#pragma once
// The result of one job as it travels from the Quarro page to the service, and two small
// text operations several parts of the bridge share.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace pommeray::bridge {

struct ErrorMessage {
  std::string message;
  bool operator==(const ErrorMessage&) const = default;
};

struct JobResult {
  std::string id;
  bool ok = false;
  std::optional<std::uint16_t> status;  // below 600 only
  std::optional<Json> data;             // an object, keys in ascending byte order
  std::optional<std::vector<ErrorMessage>> errors;  // 1 to 5
  std::optional<std::uint32_t> pages;
  std::optional<bool> truncated;

  // {"id","ok","status","data","errors","pages","truncated"}, the last five only when present.
  Json to_json() const;
  bool operator==(const JobResult&) const = default;
};

// The result of a job that did not run: not ok, one error with that message.
JobResult refused_result(std::string id, std::string message);

// At most n characters (scalar values); a longer text becomes its first n - 1 and "…". n >= 1.
std::string clip_text(std::string_view text, std::size_t n);

// 1970-01-01T00:00:00.000Z form, UTC, of ms since the Unix epoch.
std::string utc_time_text(std::uint64_t ms);

// A JSON object with its keys in ascending byte order, the later of two equal keys winning,
// nested objects too: how objects the bridge passes through are held and written back.
Json sorted_object(const Json& value);

}  // namespace pommeray::bridge

namespace pommeray::bridge {

// How the Quarro page stood during a reading; written "ok", "logged_out", "not_ready",
// "wrong_org", "error", each the link state of the same name.
enum class Session { ok, logged_out, not_ready, wrong_org, error };
std::string_view session_text(Session session);

// The content of one reading, which the snapshot carries to the service.
struct ReadingOutcome {
  std::vector<JobResult> results;  // one per job; empty when nothing was run
  std::optional<std::string> orgSlug;
  std::optional<std::string> message;
  Session session = Session::error;
  bool operator==(const ReadingOutcome&) const = default;
};

}  // namespace pommeray::bridge
