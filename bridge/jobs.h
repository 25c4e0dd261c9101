#pragma once
// The service's jobs answer: whether Quarro is linked, which computer reads, and the
// read-only GraphQL jobs the reader runs through Quarro's page.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json.h"
#include "bridge/address.h"
#include "bridge/records.h"
#include "bridge/state.h"

namespace pommeray::bridge {

inline constexpr std::size_t kMaxJobs = 10;
inline constexpr std::size_t kMaxQueryBytes = 32'768;
inline constexpr std::uint32_t kMaxJobPages = 20;
inline constexpr std::string_view kJobsMarker = "__DRUVO_QUARRO_JOBS__";

struct JobPage {
  std::vector<std::string> path;  // 1 to 8 non-empty names
  std::string cursorVariable;
  std::uint32_t maxPages = 1;  // 1 to 20
  bool operator==(const JobPage&) const = default;
};

struct QuarroJob {
  std::string id;     // trimmed, 1 to 64 bytes
  std::string query;  // as sent
  Json variables = Json::object();  // keys in ascending byte order
  std::optional<JobPage> page;
  bool operator==(const QuarroJob&) const = default;
};

struct StandbyReader {
  std::optional<std::string> machine;  // at most 80 characters
  std::optional<std::string> since;
  bool operator==(const StandbyReader&) const = default;
};

struct JobsAnswer {
  std::string orgSlug;
  // The organisation's page, or the sentence saying why no address could be formed.
  std::variant<WebAddress, std::string> appUrl;
  std::chrono::seconds interval{300};
  std::vector<QuarroJob> jobs;        // reader only, at most 10
  std::vector<JobResult> refusals;    // reader only
  std::optional<StandbyReader> standby;  // none: this computer reads
};

struct NotEnabled {};
struct JobsFailed {
  std::optional<std::string> message;  // none: no server, nobody signed in, or the sign-in ended
};
using JobsOutcome = std::variant<NotEnabled, JobsAnswer, JobsFailed>;

JobsOutcome read_jobs_answer(long status, std::string_view body);
void record_jobs_answer(QuarroState& state, const JobsOutcome& outcome);

bool read_only_query(std::string_view query);
bool contains_word(std::string_view text, std::string_view word);
std::optional<JobPage> read_job_page(const Json& value);

struct WriteFailure {
  std::string message;  // "The jobs could not be written out: {e}"
};
// The accepted jobs as compact JSON for the page.
std::variant<std::string, WriteFailure> jobs_json(const std::vector<QuarroJob>& jobs);
// The start script with the jobs text in place of every marker, as a JSON string literal
// (U+2028 and U+2029 escaped too, so the literal is also a JavaScript one).
std::variant<std::string, WriteFailure> start_script_for(std::string_view start_script, std::string_view jobs_text);

// The service's message in a refusal's body, without white space at its ends; none when blank.
std::optional<std::string> server_message(std::string_view body);
// "The Vantrelle server answered {status} to {what}[: {message}|.]", clipped to 200.
std::string server_error_text(std::string_view what, long status, std::string_view body);

// https on the app host; user, password, port and path are not looked at.
bool is_quarro_app_url(const WebAddress& address);

}  // namespace pommeray::bridge
