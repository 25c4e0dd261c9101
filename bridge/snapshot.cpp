/*
 * Turns the loosely typed results of Quarro's page into checked JobResults, packs them into the
 * snapshot and reads the service's reply to it. page_entries marks entries with repeated keys,
 * read_job_result checks each entry's types, and collect_job_results filters by id and cleans what
 * is left. collate_job_results then fills the gaps so that jobs without an answer are reported
 * too. An entry that cannot be read is dropped whole, never half used. The functions keep no state
 * between calls.
 */
#include "bridge/snapshot.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/strict_json.h"

namespace pommeray::bridge {
namespace {

constexpr std::string_view kNoAnswer = "No answer came back for this job.";
constexpr std::string_view kNoData = "Quarro answered without any data.";
constexpr std::string_view kReadingPhrase = "the Quarro reading";
constexpr std::size_t kMaxErrors = 5;
constexpr std::size_t kMaxErrorChars = 500;
constexpr std::size_t kMaxMessageChars = 200;
// Must match the number of Field values and of kNames in read_job_result; a new field needs all
// three.
constexpr std::size_t kMaxResultFields = 7;

// Where each field stands in the array form of a result.
enum Field : std::size_t { kId, kOk, kStatus, kData, kErrors, kPages, kTruncated };

// "/errors/1/message" gives "errors", "1", "message". A pointer without a leading slash gives no
// segments, and escapes stay as written.
std::vector<std::string> split_pointer(std::string_view pointer) {
  std::vector<std::string> segments;
  while (pointer.starts_with('/')) {
    pointer.remove_prefix(1);
    const auto end = pointer.find('/');
    segments.emplace_back(pointer.substr(0, end));
    pointer = end == std::string_view::npos ? std::string_view{} : pointer.substr(end);
  }
  return segments;
}

// A key given twice that makes the entry unreadable: one of its own, or one of an error's.
bool repeats_own_key(const Json& entry, const std::vector<std::string>& inside) {
  if (inside.size() == 1) return entry.is_object();
  const std::string errors = entry.is_object() ? "errors" : std::to_string(kErrors);
  return inside.size() == 3 && inside[0] == errors && (entry.is_object() || entry.is_array());
}

// Accepts a non-negative integer up to most, whether the JSON library stored it signed or
// unsigned. Fractions, negative numbers and larger values give none, so the narrowing casts at the
// callers lose nothing.
std::optional<std::uint64_t> whole_number(const Json& value, std::uint64_t most) {
  std::optional<std::uint64_t> number;
  if (value.is_number_unsigned()) number = value.get<std::uint64_t>();
  else if (value.is_number_integer() && value.get<std::int64_t>() >= 0) number = static_cast<std::uint64_t>(value.get<std::int64_t>());
  if (!number || *number > most) return std::nullopt;
  return number;
}

// Reads {"message": "x"} or ["x"]. A missing message gives a default ErrorMessage, while a message
// of another type, null included, gives none and makes the whole result unreadable.
std::optional<ErrorMessage> read_error(const Json& value) {
  if (value.is_object()) {
    const auto found = value.find("message");
    if (found == value.end()) return ErrorMessage{};
    if (!found->is_string()) return std::nullopt;
    return ErrorMessage{found->get<std::string>()};
  }
  if (value.is_array() && value.size() <= 1) {
    if (value.empty()) return ErrorMessage{};
    if (!value[0].is_string()) return std::nullopt;
    return ErrorMessage{value[0].get<std::string>()};
  }
  return std::nullopt;
}

// Reads one field into the result; false when its value has the wrong type. Null (or a
// missing value) leaves the field absent, except for the id and ok.
bool read_field(Field field, const Json* value, JobResult& result) {
  if (field == kId) {
    if (value == nullptr || !value->is_string()) return false;
    result.id = value->get<std::string>();
    return true;
  }
  if (field == kOk) {
    // A missing ok keeps the default of JobResult, but a null one is refused, which is why ok is
    // handled before the common null check.
    if (value == nullptr) return true;
    if (!value->is_boolean()) return false;
    result.ok = value->get<bool>();
    return true;
  }
  if (value == nullptr || value->is_null()) return true;
  switch (field) {
    case kStatus: {
      // The limit here is only what the field can hold: 70000 makes the entry unreadable, while
      // 700 passes and is removed later by clean.
      const auto status = whole_number(*value, std::numeric_limits<std::uint16_t>::max());
      if (!status) return false;
      result.status = static_cast<std::uint16_t>(*status);
      return true;
    }
    case kData:
      result.data = *value;
      return true;
    case kErrors: {
      if (!value->is_array()) return false;
      std::vector<ErrorMessage> errors;
      for (const Json& element : *value) {
        auto error = read_error(element);
        if (!error) return false;
        errors.push_back(std::move(*error));
      }
      result.errors = std::move(errors);
      return true;
    }
    case kPages: {
      const auto pages = whole_number(*value, std::numeric_limits<std::uint32_t>::max());
      if (!pages) return false;
      result.pages = static_cast<std::uint32_t>(*pages);
      return true;
    }
    case kTruncated:
      if (!value->is_boolean()) return false;
      result.truncated = value->get<bool>();
      return true;
    default:
      return false;
  }
}

// Makes the page's result fit to send: data an object or nothing, a real status, few short errors.
void clean(JobResult& result) {
  if (result.data && result.data->is_object()) {
    result.data = sorted_object(*result.data);
  } else {
    result.data.reset();
    // A result that claims success without a data object becomes a failure, and its own errors
    // give way to this one text. A result that had already failed keeps its errors.
    if (result.ok) {
      result.ok = false;
      result.errors = std::vector<ErrorMessage>{ErrorMessage{std::string(kNoData)}};
    }
  }
  if (result.status && *result.status >= 600) result.status.reset();
  if (result.errors) {
    auto& errors = *result.errors;
    // Eight errors become the first five, each clipped to 500 characters. An empty list is turned
    // into no list.
    if (errors.size() > kMaxErrors) errors.resize(kMaxErrors);
    for (auto& error : errors) error.message = clip_text(error.message, kMaxErrorChars);
    if (errors.empty()) result.errors.reset();
  }
}

}  // namespace

std::vector<PageEntry> page_entries(const Json& results, const std::vector<std::string>& repeated,
                                    std::string_view results_pointer) {
  std::vector<PageEntry> entries;
  if (!results.is_array()) return entries;
  const std::string prefix = std::string(results_pointer) + "/";
  for (std::size_t i = 0; i < results.size(); ++i) {
    PageEntry entry{results[i], false};
    // The closing slash keeps entry 1 from matching pointers of entry 12, such as
    // "/results/12/ok".
    const std::string own = prefix + std::to_string(i) + "/";
    for (const auto& pointer : repeated) {
      if (!pointer.starts_with(own)) continue;
      // Starting one character early keeps the slash that split_pointer needs: "/results/0/ok" is
      // passed on as "/ok".
      if (repeats_own_key(entry.value, split_pointer(std::string_view(pointer).substr(own.size() - 1)))) {
        entry.repeated_key = true;
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<JobResult> read_job_result(const PageEntry& entry) {
  if (entry.repeated_key) return std::nullopt;
  const Json& value = entry.value;
  static constexpr const char* kNames[] = {"id", "ok", "status", "data", "errors", "pages", "truncated"};
  JobResult result;
  if (value.is_object()) {
    for (std::size_t field = kId; field <= kTruncated; ++field) {
      const auto found = value.find(kNames[field]);
      const Json* given = found == value.end() ? nullptr : &*found;
      if (!read_field(static_cast<Field>(field), given, result)) return std::nullopt;
    }
    return result;
  }
  // In the array form the position names the field and the tail may be left out: ["a", true, 200]
  // has no data, errors, pages or truncated. An empty array has no id and is refused.
  if (value.is_array() && !value.empty() && value.size() <= kMaxResultFields) {
    for (std::size_t field = kId; field <= kTruncated; ++field) {
      const Json* given = field < value.size() ? &value[field] : nullptr;
      if (!read_field(static_cast<Field>(field), given, result)) return std::nullopt;
    }
    return result;
  }
  return std::nullopt;
}

std::vector<JobResult> collect_job_results(const std::vector<PageEntry>& entries,
                                           const std::vector<std::string>& sent_ids, std::set<std::string>& answered) {
  std::vector<JobResult> results;
  for (const PageEntry& entry : entries) {
    auto result = read_job_result(entry);
    if (!result) continue;
    if (std::find(sent_ids.begin(), sent_ids.end(), result->id) == sent_ids.end()) continue;
    // The id is marked as answered only after the entry proved readable and was asked for, so a
    // broken entry does not block a good one with the same id after it. Among readable ones the
    // first wins.
    if (!answered.insert(result->id).second) continue;
    clean(*result);
    results.push_back(std::move(*result));
  }
  return results;
}

std::vector<JobResult> collate_job_results(const std::vector<PageEntry>& entries, const std::vector<QuarroJob>& jobs) {
  std::vector<std::string> sent_ids;
  for (const QuarroJob& job : jobs) sent_ids.push_back(job.id);
  std::set<std::string> answered;
  // With jobs a, b, c and page entries c, a, the list becomes c, a and then the refusal for b.
  std::vector<JobResult> results = collect_job_results(entries, sent_ids, answered);
  for (const QuarroJob& job : jobs) {
    if (!answered.contains(job.id)) results.push_back(refused_result(job.id, std::string(kNoAnswer)));
  }
  return results;
}

Json Snapshot::to_json() const {
  Json out = Json::object();
  out["orgSlug"] = orgSlug;
  out["takenAt"] = takenAt;
  out["session"] = std::string(session_text(session));
  if (message) out["message"] = *message;
  Json list = Json::array();
  for (const JobResult& result : results) list.push_back(result.to_json());
  out["results"] = std::move(list);
  Json client = Json::object();
  client["version"] = version;
  if (machine) client["machine"] = *machine;
  out["client"] = std::move(client);
  return out;
}

std::string Snapshot::body() const { return to_json().dump(); }

Snapshot build_snapshot(const JobsAnswer& answer, const ReadingOutcome& outcome, std::string takenAt,
                        std::string version, std::optional<std::string> machine) {
  Snapshot snapshot;
  // The organisation the page showed is reported when known, so a wrong_org snapshot names the one
  // found and not the one expected.
  snapshot.orgSlug = outcome.orgSlug ? *outcome.orgSlug : answer.orgSlug;
  snapshot.takenAt = std::move(takenAt);
  snapshot.session = outcome.session;
  // A message goes along for not_ready and error only; the other sessions are told by their state
  // alone.
  if ((outcome.session == Session::not_ready || outcome.session == Session::error) && outcome.message) {
    snapshot.message = clip_text(*outcome.message, kMaxMessageChars);
  }
  if (outcome.session == Session::ok) {
    snapshot.results = outcome.results;
    // Jobs refused before the page was asked are added here, after the page's results, and only
    // when the reading succeeded.
    snapshot.results.insert(snapshot.results.end(), answer.refusals.begin(), answer.refusals.end());
  }
  snapshot.version = std::move(version);
  snapshot.machine = std::move(machine);
  return snapshot;
}

// Reads {"nextInSec": 120} or [120]. A missing or null number gives an Accepted without a wait; a
// fraction or negative number gives none. The range is not limited here, record_reading does that.
std::optional<Accepted> read_accepted(std::string_view body) {
  const auto document = base::read_json(body);
  if (!document) return std::nullopt;
  const Json* next = nullptr;
  if (document->is_object()) {
    if (const auto found = document->find("nextInSec"); found != document->end()) next = &*found;
  } else if (document->is_array() && document->size() <= 1) {
    if (!document->empty()) next = &(*document)[0];
  } else {
    return std::nullopt;
  }
  Accepted accepted;
  if (next == nullptr || next->is_null()) return accepted;
  const auto seconds = whole_number(*next, std::numeric_limits<std::uint64_t>::max());
  if (!seconds) return std::nullopt;
  accepted.nextInSec = *seconds;
  return accepted;
}

// The state decides what the round records: a 409 with reason "not_reader" means standby, a 409
// with another reason or an unreadable body means wrong_org, and other statuses mean server.
SnapshotRefusal read_snapshot_refusal(long status, std::string_view body) {
  if (status != 409) return {server_error_text(kReadingPhrase, status, body), QuarroLinkState::server};
  const auto document = base::read_json(body);
  bool not_reader = false;
  if (document && document->is_object()) {
    const auto reason = document->find("reason");
    not_reader = reason != document->end() && reason->is_string() && *reason == "not_reader";
  }
  const auto message = server_message(body);
  return {message ? clip_text(*message, kMaxMessageChars) : server_error_text(kReadingPhrase, status, body),
          not_reader ? QuarroLinkState::standby : QuarroLinkState::wrong_org};
}

}  // namespace pommeray::bridge
