/*
 * Turns the server's answer into checked jobs, and the accepted jobs into script text for Quarro's
 * page. read_jobs_answer ends in not enabled, failed, or an answer in which this computer either
 * reads or stands by. A faulty job becomes a refusal or a log line and leaves the other jobs
 * alone, whereas a missing enabled flag or organization fails the whole answer. record_jobs_answer
 * copies the outcome into the shared state; jobs_json and then start_script_for prepare the text
 * that goes into the page.
 */
#include "bridge/jobs.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/ascii.h"
#include "base/log.h"
#include "base/strict_json.h"
#include "base/utf8.h"
#include "config/app_config.h"
#include "platform/server_message.h"

namespace pommeray::bridge {
namespace {

constexpr std::string_view kRefusedAfterRenewal = "The server refused this computer's sign-in even after renewing it.";
constexpr std::string_view kUnreadable = "The server's Quarro jobs could not be read.";
constexpr std::string_view kNoOrganization = "The server did not say which Quarro organization to read.";
constexpr std::string_view kJobsPhrase = "the request for Quarro's jobs";
constexpr std::size_t kMaxIdBytes = 64;
constexpr std::size_t kMaxPathElements = 8;
constexpr std::size_t kMaxCursorBytes = 64;
constexpr std::size_t kMaxStandbyMachine = 80;
constexpr std::size_t kMaxErrorText = 200;

// Bytes of non-ASCII characters are not word bytes, so such a character next to a word counts as a
// boundary.
bool word_byte(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// The pointer leads into object and is good only as long as object lives. A key holding null gives
// a pointer to that null, not a null pointer.
const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// Absent and null alike.
const Json* given(const Json& object, const char* key) {
  const Json* value = member(object, key);
  return value == nullptr || value->is_null() ? nullptr : value;
}

// A JSON integer that is not negative; fractions and strings are not.
std::optional<std::uint64_t> unsigned_value(const Json& value) {
  // The library stores integers as signed or unsigned, so both forms are tried. 5 passes; -5, 5.0
  // and "5" give none.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(value.get<std::int64_t>());
  return std::nullopt;
}

std::optional<std::string> non_blank_string(const Json* value) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  const std::string_view trimmed = base::trim_space(value->get_ref<const std::string&>());
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// Returns the address, or a sentence to show in its place. A missing, blank or non-text appUrl
// falls back to the slug on the app host; only text that cannot be parsed is an error.
std::variant<WebAddress, std::string> app_address(const Json& answer, const std::string& org_slug) {
  const std::string outside = "The server asked for Quarro at an address that is not " +
                              std::string(config::kQuarroAppHost) + ", so nothing was opened.";
  std::optional<WebAddress> address;
  if (const auto text = non_blank_string(member(answer, "appUrl"))) {
    address = parse_web_address(*text);
    if (!address) return std::string("The server's address for Quarro could not be read.");
  } else {
    const auto base = parse_web_address("https://" + std::string(config::kQuarroAppHost) + "/");
    if (base) address = resolve_web_address(*base, org_slug);
    if (!address) return std::string("The address of the organization's Quarro page could not be made.");
  }
  // Both routes meet here, because a slug resolved as a relative link could also lead to another
  // host. This is stricter than is_quarro_app_url, which accepts a user, password or port.
  if (address->scheme != "https" || address->host != config::kQuarroAppHost || address->has_user ||
      address->has_password || address->port) {
    return outside;
  }
  return std::move(*address);
}

// A missing or unusable value counts as 300, and the result is held between 60 and most: with most
// at 3600, 5 gives 60 and 7200 gives 3600. most must be at least 60, or std::clamp is undefined.
std::chrono::seconds interval_of(const Json& answer, std::uint64_t most) {
  std::uint64_t seconds = 300;
  if (const Json* value = given(answer, "intervalSec")) seconds = unsigned_value(*value).value_or(300);
  return std::chrono::seconds(std::clamp<std::uint64_t>(seconds, 60, most));
}

bool reads_as_reader(const Json& answer) {
  const Json* role = given(answer, "role");
  // No role at all means reader. An unknown one counts as standby, so its jobs are left unread.
  if (role == nullptr || (role->is_string() && *role == "reader")) return true;
  if (role->is_string() && *role == "standby") return false;
  base::log_line("[quarro] the server answered with a role this computer does not know, so it reads nothing");
  return false;
}

// The reason a job is refused, or none when it passes.
std::optional<std::string_view> refusal_of(const Json& job) {
  // The first failed test names the reason. The returned views point at string literals, so they
  // outlive the call.
  const Json* query = member(job, "query");
  if (query == nullptr || !query->is_string()) return "a job without a query";
  const std::string_view trimmed = base::trim_space(query->get_ref<const std::string&>());
  // Measuring before read_only_query keeps its word scan within 32,768 bytes.
  if (trimmed.size() > kMaxQueryBytes) return "a query longer than this computer runs";
  if (!read_only_query(trimmed)) return "not a read-only GraphQL query";
  if (const Json* variables = given(job, "variables"); variables != nullptr && !variables->is_object()) {
    return "variables that are not an object";
  }
  if (const Json* page = given(job, "page"); page != nullptr && !read_job_page(*page)) {
    return "paging this computer cannot follow";
  }
  return std::nullopt;
}

std::string refusal_message(std::string_view reason) { return "Refused by Vantrelle Desktop: " + std::string(reason) + "."; }

void read_jobs(const Json& list, JobsAnswer& answer) {
  if (!list.is_array()) return;
  // Holds refused ids as well as accepted ones, so the first job with an id decides for all later
  // ones: a sound job that repeats a refused id is skipped, and one id gets at most one refusal.
  std::set<std::string> seen;
  for (const Json& job : list) {
    std::optional<std::string> id;
    if (const Json* value = member(job, "id"); value != nullptr && value->is_string()) {
      const std::string_view trimmed = base::trim_space(value->get_ref<const std::string&>());
      if (!trimmed.empty() && trimmed.size() <= kMaxIdBytes) id = std::string(trimmed);
    }
    // A refusal is addressed by id, so a job without a usable one can only be logged.
    if (!id) {
      base::log_line("[quarro] a job was skipped: a job without an id");
      continue;
    }
    const bool first = seen.insert(*id).second;
    if (const auto reason = refusal_of(job)) {
      if (first) answer.refusals.push_back(refused_result(*id, refusal_message(*reason)));
      continue;
    }
    if (!first) {
      base::log_line("[quarro] a second job called " + *id + " was skipped");
      continue;
    }
    // Only accepted jobs count towards the limit. Twelve sound jobs and three faulty ones, all
    // with different ids, give ten jobs and five refusals.
    if (answer.jobs.size() >= kMaxJobs) {
      answer.refusals.push_back(refused_result(*id, refusal_message("more jobs than this computer runs")));
      continue;
    }
    QuarroJob accepted;
    accepted.id = *id;
    // refusal_of has already shown that query is a string, so the pointer is not null here. The
    // same goes for the page, which parses again with the same result.
    accepted.query = member(job, "query")->get<std::string>();
    if (const Json* variables = given(job, "variables")) accepted.variables = sorted_object(*variables);
    if (const Json* page = given(job, "page")) accepted.page = read_job_page(*page);
    answer.jobs.push_back(std::move(accepted));
  }
}

// dump adds the quotes and escapes, and throws on text that is not valid UTF-8; start_script_for
// catches that.
std::string json_literal(std::string_view text) {
  std::string literal = Json(std::string(text)).dump();
  // JSON lets these two through raw; older JavaScript ends a string literal at them.
  std::string out;
  out.reserve(literal.size());
  for (std::size_t i = 0; i < literal.size(); ++i) {
    if (literal.compare(i, 3, "\xE2\x80\xA8") == 0) {
      out += "\\u2028";
      // Each of these characters is three bytes long: two are skipped here and the third by the
      // loop's own step.
      i += 2;
    } else if (literal.compare(i, 3, "\xE2\x80\xA9") == 0) {
      out += "\\u2029";
      i += 2;
    } else {
      out += literal[i];
    }
  }
  return out;
}

}  // namespace

JobsOutcome read_jobs_answer(long status, std::string_view body) {
  if (status < 200 || status > 299) {
    // For a 401 the body is ignored and a fixed sentence is used.
    if (status == 401) return JobsFailed{std::string(kRefusedAfterRenewal)};
    return JobsFailed{server_error_text(kJobsPhrase, status, body)};
  }
  const auto document = base::read_json(body);
  const Json* enabled = document ? member(*document, "enabled") : nullptr;
  // enabled must be a real boolean. A 0 or "false" fails as unreadable instead of passing for
  // NotEnabled, which record_jobs_answer would store as unlinked.
  if (enabled == nullptr || !enabled->is_boolean()) return JobsFailed{std::string(kUnreadable)};
  if (!enabled->get<bool>()) return NotEnabled{};
  const Json& answer_json = *document;

  auto org_slug = non_blank_string(member(answer_json, "orgSlug"));
  if (!org_slug) return JobsFailed{std::string(kNoOrganization)};

  JobsAnswer answer;
  answer.orgSlug = std::move(*org_slug);
  // An unusable address does not fail the answer: the sentence travels in appUrl and the jobs are
  // still read.
  answer.appUrl = app_address(answer_json, answer.orgSlug);
  if (reads_as_reader(answer_json)) {
    // A reader may be told to wait up to an hour, a standby computer at most 300 seconds, so an
    // intervalSec of 3600 stays 3600 here and becomes 300 below.
    answer.interval = interval_of(answer_json, 3600);
    if (const Json* jobs = member(answer_json, "jobs")) read_jobs(*jobs, answer);
    return answer;
  }
  StandbyReader standby;
  if (const Json* reader = member(answer_json, "reader")) {
    if (auto machine = non_blank_string(member(*reader, "machine"))) standby.machine = clip_text(*machine, kMaxStandbyMachine);
    standby.since = non_blank_string(member(*reader, "since"));
  }
  // Set even when the server names no reader, because the presence of standby is what tells the
  // two roles apart.
  answer.standby = std::move(standby);
  answer.interval = interval_of(answer_json, 300);
  return answer;
}

void record_jobs_answer(QuarroState& state, const JobsOutcome& outcome) {
  const auto* answer = std::get_if<JobsAnswer>(&outcome);
  const bool not_enabled = std::holds_alternative<NotEnabled>(outcome);
  // A failed request says nothing about the link, so the role and the record stay as they were.
  if (answer == nullptr && !not_enabled) return;
  state.isReader.store(answer != nullptr && !answer->standby);
  if (not_enabled) state.releaseOwed.store(false);
  // Stays none when the link is not enabled or appUrl holds a sentence, and then clears any
  // address recorded earlier.
  std::optional<std::string> app_url;
  if (answer != nullptr) {
    if (const auto* address = std::get_if<WebAddress>(&answer->appUrl)) app_url = address->text;
  }
  state.link.with([&](LinkRecord& record) {
    record.linked = answer != nullptr;
    record.appUrl = std::move(app_url);
  });
}

// Matches whole words and ignores ASCII case: "Mutation {" contains "mutation", while "mutations"
// and "my_mutation" do not. A hit with a word byte beside it does not end the search, so
// "mutations mutation" still matches at its second word.
bool contains_word(std::string_view text, std::string_view word) {
  if (word.empty() || word.size() > text.size()) return false;
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    bool same = true;
    for (std::size_t k = 0; k < word.size() && same; ++k) same = base::ascii_lower(text[at + k]) == base::ascii_lower(word[k]);
    if (!same) continue;
    const bool open_before = at == 0 || !word_byte(static_cast<unsigned char>(text[at - 1]));
    const std::size_t end = at + word.size();
    const bool open_after = end == text.size() || !word_byte(static_cast<unsigned char>(text[end]));
    if (open_before && open_after) return true;
  }
  return false;
}

// The text must open with "query" in lower case, so the GraphQL shorthand that starts with a brace
// is refused. The two forbidden words count anywhere, even as a field name or inside a string, so
// some harmless queries are refused as well.
bool read_only_query(std::string_view query) {
  const std::string_view text = base::trim_space(query);
  if (!text.starts_with("query")) return false;
  // "query{" and "query Loads" pass; "queryLoads" does not.
  if (text.size() > 5 && word_byte(static_cast<unsigned char>(text[5]))) return false;
  return !contains_word(text, "mutation") && !contains_word(text, "subscription");
}

std::optional<JobPage> read_job_page(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  JobPage page;
  const Json* path = member(value, "path");
  if (path == nullptr || !path->is_array() || path->empty() || path->size() > kMaxPathElements) return std::nullopt;
  for (const Json& element : *path) {
    if (!element.is_string() || element.get_ref<const std::string&>().empty()) return std::nullopt;
    page.path.push_back(element.get<std::string>());
  }
  const Json* cursor = member(value, "cursorVariable");
  if (cursor == nullptr || !cursor->is_string()) return std::nullopt;
  const auto& name = cursor->get_ref<const std::string&>();
  // Together with the test below this allows only letters, digits and underscores, with no digit
  // in front: "after_2" passes, "2after" does not.
  if (name.empty() || name.size() > kMaxCursorBytes || (name[0] >= '0' && name[0] <= '9')) return std::nullopt;
  if (!std::all_of(name.begin(), name.end(), [](char c) { return word_byte(static_cast<unsigned char>(c)); })) {
    return std::nullopt;
  }
  page.cursorVariable = name;
  const Json* max_pages = member(value, "maxPages");
  const auto count = max_pages != nullptr ? unsigned_value(*max_pages) : std::nullopt;
  if (!count || *count < 1) return std::nullopt;
  // The limit is applied before the narrowing cast; otherwise 4294967297 would wrap round to 1. A
  // count above 20 is lowered to 20, while zero has already refused the page.
  page.maxPages = static_cast<std::uint32_t>(std::min<std::uint64_t>(*count, kMaxJobPages));
  return page;
}

// An empty list gives "[]", and a job without paging has no page key at all. Text that is not
// valid UTF-8 makes dump throw, which comes back as a WriteFailure.
std::variant<std::string, WriteFailure> jobs_json(const std::vector<QuarroJob>& jobs) {
  try {
    Json list = Json::array();
    for (const QuarroJob& job : jobs) {
      Json entry = Json::object();
      entry["id"] = job.id;
      entry["query"] = job.query;
      entry["variables"] = job.variables;
      if (job.page) {
        entry["page"] = Json{{"path", job.page->path},
                             {"cursorVariable", job.page->cursorVariable},
                             {"maxPages", job.page->maxPages}};
      }
      list.push_back(std::move(entry));
    }
    return list.dump();
  } catch (const Json::exception& e) {
    return WriteFailure{"The jobs could not be written out: " + std::string(e.what())};
  }
}

// jobs_text is already JSON and is encoded once more as a string, so [] goes in as "[]" with its
// quotes. The marker must therefore stand unquoted in the start script, and the page has to parse
// the value.
std::variant<std::string, WriteFailure> start_script_for(std::string_view start_script, std::string_view jobs_text) {
  std::string literal;
  try {
    literal = json_literal(jobs_text);
  } catch (const Json::exception& e) {
    return WriteFailure{"The jobs could not be written out: " + std::string(e.what())};
  }
  std::string script;
  std::size_t from = 0;
  // The search runs over start_script and not over the result, so a marker inside the jobs text is
  // left alone. With no marker the script is copied unchanged.
  for (std::size_t at = start_script.find(kJobsMarker); at != std::string_view::npos;
       at = start_script.find(kJobsMarker, from)) {
    script.append(start_script.substr(from, at - from));
    script.append(literal);
    from = at + kJobsMarker.size();
  }
  script.append(start_script.substr(from));
  return script;
}

std::optional<std::string> server_message(std::string_view body) {
  // The platform prefix matters: without it the function would call itself.
  const auto message = platform::server_message(body);
  if (!message) return std::nullopt;
  const std::string_view trimmed = base::trim_space(*message);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::string server_error_text(std::string_view what, long status, std::string_view body) {
  std::string text = "The Vantrelle server answered " + std::to_string(status) + " to " + std::string(what);
  if (const auto message = server_message(body)) {
    text += ": " + *message;
  } else {
    text += ".";
  }
  // The clip covers the whole sentence, so a long server message loses its end while the status in
  // front survives.
  return clip_text(text, kMaxErrorText);
}

bool is_quarro_app_url(const WebAddress& address) {
  return address.scheme == "https" && address.host == config::kQuarroAppHost;
}

}  // namespace pommeray::bridge
