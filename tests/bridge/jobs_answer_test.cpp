// Reading the service's jobs answer: its rules, the refusals of jobs and what gets recorded.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/fakes/fake_clock.h"
#include "bridge/jobs.h"

namespace pommeray::bridge {
namespace {

// Expected word for word. The address cases put "text: " in front of it, as app_url_text does.
const std::string kOutside = "The server asked for Quarro at an address that is not app.quarro.com, so nothing was opened.";
// Covers a body that is not JSON, is not an object, nests too deep or has no boolean "enabled".
const std::string kJobsUnreadable = "The server's Quarro jobs could not be read.";

// Pairs the result with what was written to stderr while reading, as some jobs are dropped with
// nothing but a log line to show for it.
struct Read {
  JobsOutcome outcome;
  std::string log;
};
// The capture must be closed again before another starts, since GoogleTest allows one stderr
// capture at a time. Callers therefore must not hold one of their own around this.
Read read_logged(long status, const std::string& body) {
  ::testing::internal::CaptureStderr();
  JobsOutcome outcome = read_jobs_answer(status, body);
  return {std::move(outcome), ::testing::internal::GetCapturedStderr()};
}

// Unwraps a successful answer. Any other outcome marks the test as failed and yields an empty
// JobsAnswer, so the caller's remaining checks run without a null pointer. ADD_FAILURE is used
// because ASSERT macros need a function that returns void.
JobsAnswer answer_of(const JobsOutcome& outcome) {
  if (const auto* failed = std::get_if<JobsFailed>(&outcome)) {
    ADD_FAILURE() << "failed: " << failed->message.value_or("(no message)");
  } else if (std::holds_alternative<NotEnabled>(outcome)) {
    ADD_FAILURE() << "not enabled";
  }
  const auto* answer = std::get_if<JobsAnswer>(&outcome);
  return answer != nullptr ? *answer : JobsAnswer{};
}

// appUrl holds either a parsed address or a sentence explaining why there is none. The "text: "
// prefix keeps the two apart, so an address delivered as mere text cannot pass for a parsed one.
std::string app_url_text(const JobsAnswer& answer) {
  if (const auto* address = std::get_if<WebAddress>(&answer.appUrl)) return address->text;
  return "text: " + std::get<std::string>(answer.appUrl);
}

// ---- failures and not enabled

struct OutcomeCase {
  const char* name;
  long status;
  std::string body;
  // When true, want_message is not looked at.
  bool not_enabled;
  std::string want_message;  // when it failed
};
void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }
class JobsOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(JobsOutcomes, FailOrSayNotEnabled) {
  const auto& c = GetParam();
  const JobsOutcome outcome = read_jobs_answer(c.status, c.body);
  if (c.not_enabled) {
    EXPECT_TRUE(std::holds_alternative<NotEnabled>(outcome));
    // Leaves before the failure checks, which would find no JobsFailed in this outcome.
    return;
  }
  const auto* failed = std::get_if<JobsFailed>(&outcome);
  // Must be an ASSERT, as the next line dereferences the pointer.
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->message, c.want_message);
}

// "enabled": false settles the answer before the other fields are judged, however malformed they
// are, while the string "true" does not count as a boolean. The hundred nested lists are
// well-formed JSON, so it is their depth that gets them turned down. For 429 the message list
// keeps its strings, joined by "; ", and drops the number 3.
INSTANTIATE_TEST_SUITE_P(
    Table, JobsOutcomes,
    ::testing::Values(
        OutcomeCase{"not_enabled_whatever_else", 200, R"({"enabled":false,"orgSlug":7,"intervalSec":"x","jobs":3})", true, ""},
        OutcomeCase{"enabled_as_string", 200, R"({"enabled":"true","orgSlug":"acme"})", false, kJobsUnreadable},
        OutcomeCase{"enabled_missing", 200, R"({"orgSlug":"acme"})", false, kJobsUnreadable},
        OutcomeCase{"not_json", 200, "<html>", false, kJobsUnreadable},
        OutcomeCase{"a_list", 200, "[]", false, kJobsUnreadable},
        OutcomeCase{"nested_too_deep", 200, R"({"enabled":true,"orgSlug":"a","x":)" + std::string(100, '[') + std::string(100, ']') + "}", false, kJobsUnreadable},
        OutcomeCase{"blank_org", 200, R"({"enabled":true,"orgSlug":" \t "})", false,
                    "The server did not say which Quarro organization to read."},
        OutcomeCase{"org_not_a_string", 200, R"({"enabled":true,"orgSlug":5})", false,
                    "The server did not say which Quarro organization to read."},
        OutcomeCase{"status_401", 401, "", false, "The server refused this computer's sign-in even after renewing it."},
        OutcomeCase{"status_429_with_messages", 429, R"({"message":["slow down","later",3]})", false,
                    "The Vantrelle server answered 429 to the request for Quarro's jobs: slow down; later"},
        OutcomeCase{"status_500_without_message", 500, "oops", false,
                    "The Vantrelle server answered 500 to the request for Quarro's jobs."}),
    [](const auto& info) { return info.param.name; });

// ---- the address

struct AddressCase {
  const char* name;
  std::string fields;  // after "enabled" and "orgSlug":"acme"
  // The address itself, or "text: " and the sentence shown in its place.
  std::string want;
};
void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }
class AppAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AppAddress, IsOnTheAppHostOrSaysWhyNot) {
  // The blanks around acme are deliberate: the slug must be trimmed before it goes into the
  // address and into orgSlug. The fields of a case start with their own comma because they follow
  // it directly.
  const auto answer = answer_of(read_jobs_answer(200, R"({"enabled":true,"orgSlug":" acme ")" + GetParam().fields + "}"));
  EXPECT_EQ(app_url_text(answer), GetParam().want);
  EXPECT_EQ(answer.orgSlug, "acme");
}

// A blank or non-string appUrl falls back to the organization's address, but a readable one that
// leads elsewhere is refused without falling back. The host is compared without regard to case and
// must match whole, so a subdomain fails. Port 443 passes and vanishes as the default for https,
// while 8443 is refused. A user name or a password alone is enough for refusal.
INSTANTIATE_TEST_SUITE_P(
    Table, AppAddress,
    ::testing::Values(AddressCase{"from_the_org", "", "https://app.quarro.com/acme"},
                      AddressCase{"blank_falls_back", R"(,"appUrl":"  ")", "https://app.quarro.com/acme"},
                      AddressCase{"not_a_string_falls_back", R"(,"appUrl":5)", "https://app.quarro.com/acme"},
                      AddressCase{"given", R"(,"appUrl":" https://App.Quarro.com/acme/loads ")",
                                  "https://app.quarro.com/acme/loads"},
                      AddressCase{"port_443_passes", R"(,"appUrl":"https://app.quarro.com:443/acme")",
                                  "https://app.quarro.com/acme"},
                      AddressCase{"port_8443", R"(,"appUrl":"https://app.quarro.com:8443/acme")", "text: " + kOutside},
                      AddressCase{"other_host", R"(,"appUrl":"https://evil.example/acme")", "text: " + kOutside},
                      AddressCase{"sub_host", R"(,"appUrl":"https://x.app.quarro.com/")", "text: " + kOutside},
                      AddressCase{"http", R"(,"appUrl":"http://app.quarro.com/acme")", "text: " + kOutside},
                      AddressCase{"user_name", R"(,"appUrl":"https://me@app.quarro.com/acme")", "text: " + kOutside},
                      AddressCase{"password", R"(,"appUrl":"https://:pw@app.quarro.com/acme")", "text: " + kOutside},
                      AddressCase{"unparsable", R"(,"appUrl":"acme loads")",
                                  "text: The server's address for Quarro could not be read."}),
    [](const auto& info) { return info.param.name; });

// A reference starting with two slashes names a host of its own, so this slug would lead off the
// app host once resolved. The host rule therefore has to hold for the address built from the slug,
// and not just for a given appUrl.
TEST(AppAddress, AnOrgThatLeadsOffTheHostGivesTheAddressText) {
  const auto answer = answer_of(read_jobs_answer(200, R"({"enabled":true,"orgSlug":"//evil.example/x"})"));
  EXPECT_EQ(app_url_text(answer), "text: " + kOutside);
}

// ---- role and interval

struct RoleCase {
  const char* name;
  std::string fields;
  // Whether the answer carries a standby entry, which a role the computer does not know brings
  // about as well.
  bool standby;
  long interval;
  // Defaults to false because just the two unknown-role cases expect the log line.
  bool role_line = false;
};
void PrintTo(const RoleCase& c, std::ostream* out) { *out << c.name; }
class RoleAndInterval : public ::testing::TestWithParam<RoleCase> {};

TEST_P(RoleAndInterval, GiveTheRoleAndTheClampedInterval) {
  const auto& c = GetParam();
  const auto [outcome, log] = read_logged(200, R"({"enabled":true,"orgSlug":"acme")" + c.fields + "}");
  const JobsAnswer answer = answer_of(outcome);
  EXPECT_EQ(answer.standby.has_value(), c.standby);
  EXPECT_EQ(answer.interval.count(), c.interval);
  // The log is compared whole, so a known role or an odd interval must add no line.
  EXPECT_EQ(log, c.role_line ? "[quarro] the server answered with a role this computer does not know, so it reads nothing\n" : "");
}

// Roles are matched exactly, so "Reader" is unknown and leads to standby. An interval that is no
// positive whole number, or is too large for 64 bits, becomes 300. Others are clamped from below
// at 60 and from above by role: 5000 becomes 3600 for a reader and 300 on standby.
INSTANTIATE_TEST_SUITE_P(
    Table, RoleAndInterval,
    ::testing::Values(RoleCase{"no_role_reads", "", false, 300}, RoleCase{"null_role_reads", R"(,"role":null)", false, 300},
                      RoleCase{"reader", R"(,"role":"reader")", false, 300},
                      RoleCase{"standby", R"(,"role":"standby")", true, 300},
                      RoleCase{"capital_reader", R"(,"role":"Reader")", true, 300, true},
                      RoleCase{"number_role", R"(,"role":1)", true, 300, true},
                      RoleCase{"reader_30", R"(,"intervalSec":30)", false, 60},
                      RoleCase{"reader_5000", R"(,"intervalSec":5000)", false, 3600},
                      RoleCase{"standby_5000", R"(,"role":"standby","intervalSec":5000)", true, 300},
                      RoleCase{"standby_30", R"(,"role":"standby","intervalSec":30)", true, 60},
                      RoleCase{"fraction", R"(,"intervalSec":120.5)", false, 300},
                      RoleCase{"negative", R"(,"intervalSec":-5)", false, 300},
                      RoleCase{"string", R"(,"intervalSec":"120")", false, 300},
                      RoleCase{"huge", R"(,"intervalSec":99999999999999999999999)", false, 300},
                      RoleCase{"in_range", R"(,"intervalSec":120)", false, 120}),
    [](const auto& info) { return info.param.name; });

TEST(StandbyAnswer, NamesTheReaderAndReadsNoJobs) {
  // Ninety letters exceed the limit of 80 characters, so 79 are kept and the ellipsis takes the
  // last place. The blanks around the name are trimmed first and do not count.
  const std::string machine(90, 'm');
  const auto answer = answer_of(read_jobs_answer(
      200, R"({"enabled":true,"orgSlug":"acme","role":"standby","reader":{"machine":" )" + machine +
               R"( ","since":" 2026-01-02 "},"jobs":[{"id":"a","query":"query { a }"}]})"));
  ASSERT_TRUE(answer.standby);
  EXPECT_EQ(answer.standby->machine, std::string(79, 'm') + "…");
  EXPECT_EQ(answer.standby->since, "2026-01-02");
  // The job in the body is well formed, yet on standby it is neither run nor refused.
  EXPECT_TRUE(answer.jobs.empty());
  EXPECT_TRUE(answer.refusals.empty());
}

TEST(StandbyAnswer, BlankOrMissingReaderFieldsAreAbsent) {
  const auto answer = answer_of(
      read_jobs_answer(200, R"({"enabled":true,"orgSlug":"acme","role":"standby","reader":{"machine":" ","since":4}})"));
  // A reader without usable fields still leaves the computer on standby; just the details are
  // absent.
  ASSERT_TRUE(answer.standby);
  EXPECT_EQ(answer.standby->machine, std::nullopt);
  EXPECT_EQ(answer.standby->since, std::nullopt);
}

// ---- the jobs

std::string job(const std::string& id, const std::string& rest = "") {
  return R"({"id":)" + id + R"(,"query":"query { loads { id } }")" + rest + "}";
}

// Joins the items into one answer. They may be any JSON text, such as the bare string "\"job\"",
// and need not come from job().
Read read_jobs(const std::vector<std::string>& jobs) {
  std::string list;
  for (const auto& j : jobs) list += (list.empty() ? "" : ",") + j;
  return read_logged(200, R"({"enabled":true,"orgSlug":"acme","jobs":[)" + list + "]}");
}

std::vector<std::string> ids_of(const std::vector<QuarroJob>& jobs) {
  std::vector<std::string> ids;
  for (const auto& j : jobs) ids.push_back(j.id);
  return ids;
}

// The full sentence stored in a refusal, so that cases can name the bare reason.
std::string refused(const std::string& reason) { return "Refused by Vantrelle Desktop: " + reason + "."; }

TEST(JobsBookkeeping, TenAreRunAndTheEleventhIsRefused) {
  std::vector<std::string> jobs;
  // Makes j0 to j10: the first ten are accepted and j10 is one too many.
  for (int i = 0; i < 11; ++i) jobs.push_back(job("\"j" + std::to_string(i) + "\""));
  const auto [outcome, log] = read_jobs(jobs);
  const JobsAnswer answer = answer_of(outcome);
  EXPECT_EQ(answer.jobs.size(), 10u);
  EXPECT_EQ(answer.refusals, (std::vector<JobResult>{refused_result("j10", refused("more jobs than this computer runs"))}));
  // A refusal is recorded in the answer and not logged, unlike a skipped job.
  EXPECT_EQ(log, "");
}

// An id is taken by the first job that bears it, even a refused one, so no id gets two results.
// The second b is fine in itself but is skipped because the mutation already holds b. The last a
// has a fault of its own, yet adds neither a refusal nor a line, as a has been accepted.
TEST(JobsBookkeeping, AnIdCountsOnceWhetherItsFirstJobRanOrWasRefused) {
  const auto [outcome, log] = read_jobs({
      job("\"a\""),
      job("\" a \""),                              // the same id once trimmed: skipped with a line
      R"({"id":"b","query":"mutation { x }"})",  // refused
      job("\"b\""),                              // passes, but b is taken: skipped with a line
      job("\"a\"", R"(,"variables":[])"),        // refused itself: dropped without a line
      R"({"id":"c"})",                           // refused
  });
  const JobsAnswer answer = answer_of(outcome);
  EXPECT_EQ(ids_of(answer.jobs), std::vector<std::string>{"a"});
  EXPECT_EQ(answer.refusals, (std::vector<JobResult>{refused_result("b", refused("not a read-only GraphQL query")),
                                                     refused_result("c", refused("a job without a query"))}));
  EXPECT_EQ(log, "[quarro] a second job called a was skipped\n[quarro] a second job called b was skipped\n");
}

// A refusal is filed under an id, so a job without a usable one can only be logged. Four items
// fail this way: 65 characters, a blank, a number, and an item that is not an object. The
// 64-character id is the longest accepted.
TEST(JobsBookkeeping, JobsWithoutAnIdAreSkippedWithALine) {
  const auto [outcome, log] = read_jobs({job("\"" + std::string(65, 'i') + "\""), job("\"  \""), job("7"), "\"job\"",
                                         job("\"" + std::string(64, 'i') + "\"")});
  const JobsAnswer answer = answer_of(outcome);
  EXPECT_EQ(ids_of(answer.jobs), std::vector<std::string>{std::string(64, 'i')});
  EXPECT_TRUE(answer.refusals.empty());
  std::string want;
  for (int i = 0; i < 4; ++i) want += "[quarro] a job was skipped: a job without an id\n";
  EXPECT_EQ(log, want);
}

// An object in place of the list counts as no jobs and does not make the whole answer unreadable.
TEST(JobsBookkeeping, NoJobsListMeansNoJobs) {
  const auto answer = answer_of(read_jobs_answer(200, R"({"enabled":true,"orgSlug":"acme","jobs":{"id":"a"}})"));
  EXPECT_TRUE(answer.jobs.empty());
  EXPECT_TRUE(answer.refusals.empty());
}

struct JobCase {
  const char* name;
  // The JSON text of one item in the list; its id is "j", since the expected refusal is filed
  // under that.
  std::string job;
  std::string reason;  // empty: accepted
};
void PrintTo(const JobCase& c, std::ostream* out) { *out << c.name; }
class OneJob : public ::testing::TestWithParam<JobCase> {};

TEST_P(OneJob, IsAcceptedOrRefusedForItsFirstFault) {
  const auto& c = GetParam();
  // The job is the single one in its answer, so neither the limit of ten nor a repeated id can
  // affect the result.
  const JobsAnswer answer = answer_of(read_jobs({c.job}).outcome);
  if (c.reason.empty()) {
    EXPECT_EQ(answer.jobs.size(), 1u);
    EXPECT_TRUE(answer.refusals.empty());
  } else {
    EXPECT_TRUE(answer.jobs.empty());
    EXPECT_EQ(answer.refusals, (std::vector<JobResult>{refused_result("j", refused(c.reason))}));
  }
}

// Has no leading comma, so page_good adds one, while AcceptedJob puts it after a comma already in
// its text.
const std::string kPage = R"("page":{"path":["loads"],"cursorVariable":"after","maxPages":3})";

// The length is measured after trimming: "query " is 6 bytes, and with kMaxQueryBytes - 6 letters
// it meets the limit exactly despite the blanks outside. With - 5 it is one byte over. Where a job
// has two faults, length is reported before the read-only rule, and that before the variables.
// Null variables or a null page count as absent, but an empty list is a fault.
INSTANTIATE_TEST_SUITE_P(
    Table, OneJob,
    ::testing::Values(
        JobCase{"plain", job("\"j\""), ""},
        JobCase{"query_not_a_string", R"({"id":"j","query":5})", "a job without a query"},
        JobCase{"query_of_the_most_bytes", R"({"id":"j","query":"  query )" + std::string(kMaxQueryBytes - 6, 'x') + R"(  "})", ""},
        JobCase{"query_a_byte_longer", R"({"id":"j","query":"query )" + std::string(kMaxQueryBytes - 5, 'x') + R"("})",
                "a query longer than this computer runs"},
        JobCase{"too_long_before_read_only", R"({"id":"j","query":"mutation )" + std::string(kMaxQueryBytes, 'x') + R"("})",
                "a query longer than this computer runs"},
        JobCase{"mutation", R"({"id":"j","query":"mutation { x }"})", "not a read-only GraphQL query"},
        JobCase{"read_only_before_variables", R"({"id":"j","query":"subscription { x }","variables":1})",
                "not a read-only GraphQL query"},
        JobCase{"variables_null", job("\"j\"", R"(,"variables":null)"), ""},
        JobCase{"variables_empty_list", job("\"j\"", R"(,"variables":[])"), "variables that are not an object"},
        JobCase{"variables_string", job("\"j\"", R"(,"variables":"{}")"), "variables that are not an object"},
        JobCase{"page_null", job("\"j\"", R"(,"page":null)"), ""},
        JobCase{"page_good", job("\"j\"", "," + kPage), ""},
        JobCase{"page_nine_elements", job("\"j\"", R"(,"page":{"path":["a","b","c","d","e","f","g","h","i"],"cursorVariable":"c","maxPages":1})"),
                "paging this computer cannot follow"},
        JobCase{"page_not_an_object", job("\"j\"", R"(,"page":[])"), "paging this computer cannot follow"}),
    [](const auto& info) { return info.param.name; });

TEST(AcceptedJob, KeepsTheQueryAsSentAndTheVariablesSorted) {
  // Nested keys are sorted too, and of the two b entries the later one wins, giving 3. The id is
  // trimmed, whereas the query keeps its blanks and line end even though its length is judged
  // without them.
  const auto answer = answer_of(read_jobs({R"({"id":" j ","query":"  query { a }\n","variables":{"b":1,"a":{"d":1,"c":2},"b":3},)" + kPage + "}"}).outcome);
  ASSERT_EQ(answer.jobs.size(), 1u);
  const QuarroJob& accepted = answer.jobs[0];
  EXPECT_EQ(accepted.id, "j");
  EXPECT_EQ(accepted.query, "  query { a }\n");
  EXPECT_EQ(accepted.variables.dump(), R"({"a":{"c":2,"d":1},"b":3})");
  EXPECT_EQ(accepted.page, (JobPage{{"loads"}, "after", 3}));

  const auto plain = answer_of(read_jobs({job("\"k\"")}).outcome);
  ASSERT_EQ(plain.jobs.size(), 1u);
  // Missing variables become an empty object, not null, so jobs_json writes them as {}.
  EXPECT_EQ(plain.jobs[0].variables, Json::object());
  EXPECT_EQ(plain.jobs[0].page, std::nullopt);
}

// ---- paging

struct PageCase {
  const char* name;
  std::string page;
  // The page limit after clamping, not the number sent.
  std::optional<std::uint32_t> want_max;  // none: refused
};
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }
class JobPaging : public ::testing::TestWithParam<PageCase> {};

TEST_P(JobPaging, ReadsOrFails) {
  const auto page = read_job_page(Json::parse(GetParam().page));
  // Reduces the page to its limit, so both sides are optionals. The path and cursor of an accepted
  // page are not compared here; AcceptedJob covers them.
  EXPECT_EQ(page ? std::optional<std::uint32_t>(page->maxPages) : std::nullopt, GetParam().want_max);
}

// Too many pages is lowered to 20, but zero, a fraction or no number refuses the paging
// altogether. A path needs one to eight non-empty strings, and one bad element spoils it. The
// cursor variable takes ASCII letters, digits and underscores, with no digit first and at most 64
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, JobPaging,
    ::testing::Values(PageCase{"plain", R"({"path":["a","b"],"cursorVariable":"_after1","maxPages":5})", 5},
                      PageCase{"eight_elements", R"({"path":["a","b","c","d","e","f","g","h"],"cursorVariable":"c","maxPages":1})", 1},
                      PageCase{"max_50_becomes_20", R"({"path":["a"],"cursorVariable":"c","maxPages":50})", 20},
                      PageCase{"empty_path", R"({"path":[],"cursorVariable":"c","maxPages":1})", std::nullopt},
                      PageCase{"empty_element", R"({"path":["a",""],"cursorVariable":"c","maxPages":1})", std::nullopt},
                      PageCase{"element_not_a_string", R"({"path":["a",1],"cursorVariable":"c","maxPages":1})", std::nullopt},
                      PageCase{"cursor_digit_first", R"({"path":["a"],"cursorVariable":"1c","maxPages":1})", std::nullopt},
                      PageCase{"cursor_dash", R"({"path":["a"],"cursorVariable":"a-b","maxPages":1})", std::nullopt},
                      PageCase{"cursor_non_ascii", R"({"path":["a"],"cursorVariable":"café","maxPages":1})", std::nullopt},
                      PageCase{"cursor_65_bytes", R"({"path":["a"],"cursorVariable":")" + std::string(65, 'c') + R"(","maxPages":1})", std::nullopt},
                      PageCase{"cursor_64_bytes", R"({"path":["a"],"cursorVariable":")" + std::string(64, 'c') + R"(","maxPages":1})", 1},
                      PageCase{"max_zero", R"({"path":["a"],"cursorVariable":"c","maxPages":0})", std::nullopt},
                      PageCase{"max_fraction", R"({"path":["a"],"cursorVariable":"c","maxPages":2.5})", std::nullopt},
                      PageCase{"max_missing", R"({"path":["a"],"cursorVariable":"c"})", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// ---- what is recorded

TEST(RecordJobsAnswer, RecordsTheLinkAndTheRole) {
  base::fakes::FakeClock clock;
  QuarroState state{clock};
  // Set by hand to show which answers clear it: reader and standby answers leave it, and
  // NotEnabled takes it away.
  state.releaseOwed = true;

  record_jobs_answer(state, read_jobs_answer(200, R"({"enabled":true,"orgSlug":"acme"})"));
  EXPECT_TRUE(state.isReader);
  EXPECT_TRUE(state.releaseOwed);
  EXPECT_EQ(quarro_linked(state), true);
  EXPECT_EQ(last_app_url(state), "https://app.quarro.com/acme");

  // This appUrl is refused for its scheme, so the address from the previous answer must be cleared
  // and not linger. The computer still counts as linked.
  record_jobs_answer(state, read_jobs_answer(200, R"({"enabled":true,"orgSlug":"acme","role":"standby","appUrl":"http://x/"})"));
  EXPECT_FALSE(state.isReader);
  EXPECT_TRUE(state.releaseOwed);
  EXPECT_EQ(quarro_linked(state), true);
  EXPECT_EQ(last_app_url(state), std::nullopt);

  record_jobs_answer(state, NotEnabled{});
  EXPECT_FALSE(state.releaseOwed);
  EXPECT_EQ(quarro_linked(state), false);

  // Standby left this false, so it is raised again to show that a failure does not lower it. The
  // link likewise stays as NotEnabled left it.
  state.isReader = true;
  record_jobs_answer(state, JobsFailed{"no"});
  EXPECT_TRUE(state.isReader);
  EXPECT_EQ(quarro_linked(state), false);
}

}  // namespace
}  // namespace pommeray::bridge
