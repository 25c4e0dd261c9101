// The page's results cleaned and collated, the snapshot body, and the service's answers to it.
#include "bridge/snapshot.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/strict_json.h"
#include "tests/support/files.h"

namespace pommeray::bridge {
namespace {

const std::string kNoAnswer = "No answer came back for this job.";
const std::string kNoData = "Quarro answered without any data.";

// The page's answer as the round reads it: {"results":[...]}.
std::vector<PageEntry> entries_of(const std::string& results) {
  // The array is wrapped as the value of "results" so that the paths of repeated keys, as the
  // reader reports them, lie under the same "/results" prefix that is passed to page_entries
  // below.
  const auto reading = base::read_json_reporting(R"({"results":)" + results + "}");
  // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and so can't be
  // used in a function that returns a vector. The next line therefore has to leave by itself
  // before the document is dereferenced.
  EXPECT_TRUE(reading.document) << reading.fault;
  if (!reading.document) return {};
  return page_entries(reading.document->at("results"), reading.repeated, "/results");
}

// Only the id differs from job to job. The query and the empty variables are filler, since these
// tests tell answers apart by id alone.
std::vector<QuarroJob> jobs_of(const std::vector<std::string>& ids) {
  std::vector<QuarroJob> jobs;
  for (const auto& id : ids) jobs.push_back(QuarroJob{id, "query { a }", Json::object(), std::nullopt});
  return jobs;
}

// Leaves status, data, errors, pages and truncated at their defaults, so a comparison with this
// value also proves that collation added nothing to them.
JobResult result(std::string id, bool ok) {
  JobResult r;
  r.id = std::move(id);
  r.ok = ok;
  return r;
}

// ---- one entry

struct EntryCase {
  // Doubles as the test's name through the lambda at the end of the table, so it may hold only
  // letters, digits and underscores and must be unique within the table.
  const char* name;
  std::string entry;
  bool readable;
};
// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct instead of its name.
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }
class ReadJobResult : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ReadJobResult, ReadsOrRefusesTheWholeEntry) {
  const auto entries = entries_of("[" + GetParam().entry + "]");
  // Even an entry that can't be read counts as one entry here: splitting the array never drops
  // anything, and the refusal comes from read_job_result. The assertion also guards the index in
  // the next line.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(read_job_result(entries[0]).has_value(), GetParam().readable);
}

// An entry is an object or an array of at most seven values in the order id, ok, status, data,
// errors, pages, truncated; only the id is required. Null means absent for the last five, but
// "ok":null refuses the entry. Numbers must be whole and in range: 70000 is too big for a status
// and 4294967296, which is 2^32, for pages. One bad field refuses the whole entry. A repeated key
// does so too in the entry or in one of its errors, but not inside data, which is passed on as
// content.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadJobResult,
    ::testing::Values(
        EntryCase{"id_only", R"({"id":"a"})", true},
        EntryCase{"nulls_are_absent", R"({"id":"a","status":null,"data":null,"errors":null,"pages":null,"truncated":null})", true},
        EntryCase{"unknown_keys_ignored", R"({"id":"a","extra":[1]})", true},
        EntryCase{"array_form", R"(["a",true,200,{},[{"message":"m"}],2,false])", true},
        EntryCase{"array_form_id_only", R"(["a"])", true},
        EntryCase{"array_form_eight_values", R"(["a",true,200,{},[],2,false,1])", false},
        EntryCase{"array_form_empty", "[]", false},
        EntryCase{"no_id", R"({"ok":true})", false}, EntryCase{"id_number", R"({"id":1})", false},
        EntryCase{"ok_null", R"({"id":"a","ok":null})", false}, EntryCase{"ok_string", R"({"id":"a","ok":"true"})", false},
        EntryCase{"status_70000", R"({"id":"a","status":70000})", false},
        EntryCase{"status_negative", R"({"id":"a","status":-1})", false},
        EntryCase{"status_fraction", R"({"id":"a","status":200.5})", false},
        EntryCase{"pages_negative", R"({"id":"a","pages":-1})", false},
        EntryCase{"pages_too_big", R"({"id":"a","pages":4294967296})", false},
        EntryCase{"truncated_number", R"({"id":"a","truncated":1})", false},
        EntryCase{"errors_object", R"({"id":"a","errors":{"message":"m"}})", false},
        EntryCase{"error_message_number", R"({"id":"a","errors":[{"message":5}]})", false},
        EntryCase{"error_without_message", R"({"id":"a","errors":[{"code":5}]})", true},
        EntryCase{"error_as_array", R"({"id":"a","errors":[["m"],[]]})", true},
        EntryCase{"error_as_long_array", R"({"id":"a","errors":[["m","n"]]})", false},
        EntryCase{"key_twice", R"({"id":"a","ok":false,"ok":true})", false},
        EntryCase{"id_twice", R"({"id":"a","id":"b"})", false},
        EntryCase{"error_key_twice", R"({"id":"a","errors":[{"message":"m","message":"n"}]})", false},
        EntryCase{"data_key_twice_is_fine", R"({"id":"a","data":{"x":1,"x":2}})", true},
        EntryCase{"a_string", R"("a")", false}),
    [](const auto& info) { return info.param.name; });

// The second entry repeats "ok" with the same value, so the repetition itself is what counts, not
// a contradiction between the two. The neighbours show that each report is matched to its own
// position in the array.
TEST(ReadJobResult, ARepeatedKeyInOneEntrySpoilsOnlyThatEntry) {
  const auto entries = entries_of(R"([{"id":"a"},{"id":"b","ok":true,"ok":true},{"id":"c"}])");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_FALSE(entries[0].repeated_key);
  EXPECT_TRUE(entries[1].repeated_key);
  EXPECT_FALSE(entries[2].repeated_key);
}

TEST(ReadJobResult, TheArrayFormFillsTheFieldsInOrder) {
  const auto entries = entries_of(R"([["a",true,201,{"b":1,"a":2},[["m"]],3,true]])");
  // at() throws on an empty vector, which GoogleTest reports as a failure, where operator[] would
  // be undefined behaviour.
  const auto read = read_job_result(entries.at(0));
  ASSERT_TRUE(read);
  // Comparing the dumped text checks the order of keys as well as the values. The inner error
  // ["m"] comes back as an object with a message, and data still has b before a, so reading alone
  // doesn't sort what the page sent.
  EXPECT_EQ(read->to_json().dump(),
            R"({"id":"a","ok":true,"status":201,"data":{"b":1,"a":2},"errors":[{"message":"m"}],"pages":3,"truncated":true})");
}

// ---- collation

struct CollateCase {
  // The input is raw JSON text rather than built entries, so each case also runs through the
  // parser and page_entries on its way to collation.
  const char* name;
  std::string results;
  std::vector<std::string> jobs;
  std::vector<JobResult> want;
};
void PrintTo(const CollateCase& c, std::ostream* out) { *out << c.name; }
class Collate : public ::testing::TestWithParam<CollateCase> {};

TEST_P(Collate, GivesEveryJobOneResult) {
  const auto& c = GetParam();
  // The vectors are compared whole, so a surplus result, a missing one or a wrong order fails just
  // as a wrong field does.
  EXPECT_EQ(collate_job_results(entries_of(c.results), jobs_of(c.jobs)), c.want);
}

// Takes its own copy, lets the callback alter it and hands it back. That makes it possible to
// write a result with extra fields as one expression inside the table below.
JobResult with(JobResult r, auto&& change) {
  change(r);
  return r;
}

// Results follow the page's order, then the unanswered jobs in job order. With jobs a, b, c and a
// page sending c, zz, a, c, the outcome is c, a, then a refusal for b: zz is no job, and the first
// c wins although the later one is ok. An entry that can't be read counts as no answer. An ok
// result must have an object as data, otherwise it turns into a refusal that loses the page's own
// errors, while a failed result may keep its data. A status of 700 is readable but left out, 599
// stays, and an empty error list equals none.
INSTANTIATE_TEST_SUITE_P(
    Table, Collate,
    ::testing::Values(
        CollateCase{"empty_answer", "[]", {"a", "b", "c"},
                    {refused_result("a", kNoAnswer), refused_result("b", kNoAnswer), refused_result("c", kNoAnswer)}},
        CollateCase{"page_order_then_missing_in_job_order",
                    R"([{"id":"c","ok":false},{"id":"zz","ok":false},{"id":"a","ok":false},{"id":"c","ok":true,"data":{}}])",
                    {"a", "b", "c"},
                    {result("c", false), result("a", false), refused_result("b", kNoAnswer)}},
        CollateCase{"id_must_match_exactly", R"([{"id":" a"}])", {"a"}, {refused_result("a", kNoAnswer)}},
        CollateCase{"unreadable_entry", R"([{"id":"a","pages":-1},{"id":"b","status":70000}])", {"a", "b"},
                    {refused_result("a", kNoAnswer), refused_result("b", kNoAnswer)}},
        CollateCase{"ok_with_null_data", R"([{"id":"a","ok":true,"data":null,"errors":[{"message":"x"}]}])", {"a"},
                    {refused_result("a", kNoData)}},
        CollateCase{"ok_with_array_data", R"([{"id":"a","ok":true,"data":[1]}])", {"a"}, {refused_result("a", kNoData)}},
        CollateCase{"ok_without_data", R"([{"id":"a","ok":true}])", {"a"}, {refused_result("a", kNoData)}},
        CollateCase{"not_ok_with_data_kept",
                    R"([{"id":"a","ok":false,"data":{"y":1,"x":{"b":1,"a":2}},"errors":[{"message":"e"}]}])", {"a"},
                    {with(result("a", false), [](JobResult& r) {
                      // Names the same members as the page's text, but with the keys in sorted
                      // order at both depths, whereas the page sent y before x and b before a.
                      r.data = Json::parse(R"({"x":{"a":2,"b":1},"y":1})");
                      r.errors = std::vector<ErrorMessage>{{"e"}};
                    })}},
        CollateCase{"status_700_dropped", R"([{"id":"a","ok":true,"status":700,"data":{}}])", {"a"},
                    {with(result("a", true), [](JobResult& r) { r.data = Json::object(); })}},
        CollateCase{"status_599_kept", R"([{"id":"a","ok":false,"status":599}])", {"a"},
                    {with(result("a", false), [](JobResult& r) { r.status = 599; })}},
        CollateCase{"empty_errors_left_out", R"([{"id":"a","ok":false,"errors":[]}])", {"a"}, {result("a", false)}}),
    [](const auto& info) { return info.param.name; });

TEST(Collate, KeepsFiveErrorsOfAtMost500Characters) {
  std::string errors;
  // Builds seven objects, e0 to e6, with a comma before each but the first. Two more than the
  // limit are needed to show that the tail is cut.
  for (int i = 0; i < 7; ++i) errors += std::string(errors.empty() ? "" : ",") + R"({"message":"e)" + std::to_string(i) + "\"}";
  const std::string long_message(600, 'x');
  const auto results = collate_job_results(
      entries_of(R"([{"id":"a","errors":[)" + errors + R"(]},{"id":"b","errors":[{"message":")" + long_message + "\"}]}]"),
      jobs_of({"a", "b"}));
  ASSERT_EQ(results.size(), 2u);
  // The first five survive in their order, so e5 and e6 are the ones lost.
  EXPECT_EQ(results[0].errors, (std::vector<ErrorMessage>{{"e0"}, {"e1"}, {"e2"}, {"e3"}, {"e4"}}));
  // 600 characters become 499 plus the ellipsis, which makes exactly 500. The limit counts
  // characters, not bytes: the ellipsis alone takes three bytes in UTF-8, so the clipped string is
  // 502 bytes long.
  EXPECT_EQ(results[1].errors, (std::vector<ErrorMessage>{{std::string(499, 'x') + "…"}}));
}

// The set is both input and output. Since "a" is in it from the start, the page's entry for it is
// passed over and only "b" is returned. A caller that keeps one set across several calls thus gets
// no job twice.
TEST(Collect, AddsWhatItAnsweredToTheSet) {
  std::set<std::string> answered{"a"};
  const auto results = collect_job_results(entries_of(R"([{"id":"a"},{"id":"b"}])"), {"a", "b"}, answered);
  EXPECT_EQ(results, std::vector<JobResult>{result("b", false)});
  EXPECT_EQ(answered, (std::set<std::string>{"a", "b"}));
}

// ---- the snapshot

JobsAnswer answer_with_refusal() {
  JobsAnswer answer;
  answer.orgSlug = "acme";
  answer.refusals.push_back(refused_result("r", "Refused by Vantrelle Desktop: not a read-only GraphQL query."));
  return answer;
}

TEST(SnapshotBody, MatchesTheGoldenFile) {
  JobResult loads = result("loads", true);
  loads.status = 200;
  loads.data = Json::parse(R"({"loads":{"edges":[{"id":"L1"}]}})");
  loads.pages = 2;
  loads.truncated = false;
  // The fields are results, the organisation seen on the page, message and session. That
  // organisation differs from the answer's "acme" so that the two can't be confused in the body,
  // and the message is set although an ok session has no use for it.
  ReadingOutcome outcome{{loads, refused_result("drivers", kNoAnswer)}, "acme-west", "ignored for ok", Session::ok};

  const Snapshot snapshot =
      build_snapshot(answer_with_refusal(), outcome, "2023-11-14T22:13:20.123Z", "1.16.0", "DESK-1");
  // A plain string comparison: key order, white space and a final line break in the golden file
  // all count. Any change to how the body is written needs the file updated along with it.
  EXPECT_EQ(snapshot.body(), pommeray::testing::read_file(std::string(POMMERAY_BRIDGE_TEST_DATA) + "/snapshot.json"));
}

// Neither the outcome's own result nor the refusal from the answer gets into the body, and a
// logged_out session drops its message as well. Absent optionals leave their keys out instead of
// writing null: there is no machine under client and no organisation from the page.
TEST(SnapshotBody, OtherSessionsCarryNoResults) {
  ReadingOutcome outcome{{result("a", true)}, std::nullopt, "kept out", Session::logged_out};
  const Snapshot snapshot = build_snapshot(answer_with_refusal(), outcome, "1970-01-01T00:00:00.000Z", "1.16.0", std::nullopt);
  EXPECT_EQ(snapshot.body(),
            R"({"orgSlug":"acme","takenAt":"1970-01-01T00:00:00.000Z","session":"logged_out","results":[],"client":{"version":"1.16.0"}})");
}

TEST(SnapshotBody, AnErrorCarriesItsMessageClippedTo200) {
  ReadingOutcome outcome{{}, std::nullopt, std::string(250, 'm'), Session::error};
  const Snapshot snapshot = build_snapshot(answer_with_refusal(), outcome, "t", "1.16.0", "Büro");
  // 250 characters are cut to 199 plus the ellipsis, 200 in all. This limit is tighter than the
  // 500 that applies to the errors of a single job.
  EXPECT_EQ(snapshot.message, std::string(199, 'm') + "…");
  EXPECT_TRUE(snapshot.results.empty());
  EXPECT_EQ(snapshot.to_json()["client"].dump(), R"({"version":"1.16.0","machine":"Büro"})");

  // The same outcome is reused with one field changed at a time. not_ready passes its message on
  // like error does. For wrong_org the message is still set from the step before, so its absence
  // from the snapshot shows that the session decides, not an empty input.
  outcome.session = Session::not_ready;
  outcome.message = "Quarro is still loading.";
  EXPECT_EQ(build_snapshot(answer_with_refusal(), outcome, "t", "1", std::nullopt).message, "Quarro is still loading.");
  outcome.session = Session::wrong_org;
  EXPECT_EQ(build_snapshot(answer_with_refusal(), outcome, "t", "1", std::nullopt).message, std::nullopt);
}

// ---- the service's answers

struct AcceptedCase {
  const char* name;
  std::string body;
  bool readable;
  // The default serves two kinds of case: bodies that are refused, where it is never compared, and
  // bodies that are readable but name no interval.
  std::optional<std::uint64_t> next = std::nullopt;
};
void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << c.name; }
class ReadAccepted : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(ReadAccepted, ReadsNextInSec) {
  const auto accepted = read_accepted(GetParam().body);
  ASSERT_EQ(accepted.has_value(), GetParam().readable);
  // Without this check the refused cases, which pass the assertion above with no value, would
  // dereference an empty optional.
  if (accepted) {
    EXPECT_EQ(accepted->nextInSec, GetParam().next);
  }
}

// A missing nextInSec and a null one both read as an accepted answer without an interval, whereas
// a value of the wrong kind, such as "90", 90.5 or -1, refuses the whole body. An empty body is
// not the same as {} and is refused. White space may follow the JSON, other text may not. The
// array form holds at most one value.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadAccepted,
    ::testing::Values(AcceptedCase{"empty_object", "{}", true}, AcceptedCase{"null", R"({"nextInSec":null})", true},
                      AcceptedCase{"ninety", R"({"nextInSec":90,"other":"x"})", true, 90},
                      AcceptedCase{"array_form", "[90]", true, 90},
                      AcceptedCase{"white_space_after", "{\"nextInSec\":90} \r\n", true, 90},
                      AcceptedCase{"string", R"({"nextInSec":"90"})", false},
                      AcceptedCase{"fraction", R"({"nextInSec":90.5})", false},
                      AcceptedCase{"negative", R"({"nextInSec":-1})", false}, AcceptedCase{"empty_body", "", false},
                      AcceptedCase{"not_json", "OK", false}, AcceptedCase{"trailing", "{} x", false},
                      AcceptedCase{"two_values", "[1,2]", false}),
    [](const auto& info) { return info.param.name; });

struct SnapshotRefusalCase {
  const char* name;
  long status;
  std::string body;
  // The expected link state rests on the status and the reason together, the expected message on
  // the status and the body's message.
  QuarroLinkState state;
  std::string message;
};
void PrintTo(const SnapshotRefusalCase& c, std::ostream* out) { *out << c.name; }
class SnapshotRefusals : public ::testing::TestWithParam<SnapshotRefusalCase> {};

TEST_P(SnapshotRefusals, GiveTheLinkStateAndMessage) {
  const auto refusal = read_snapshot_refusal(GetParam().status, GetParam().body);
  EXPECT_EQ(refusal.state, GetParam().state);
  EXPECT_EQ(refusal.message, GetParam().message);
}

// Only a 409 whose reason is exactly "not_reader" means standby; a trailing blank or another
// letter case makes it wrong_org, like any other 409 here. The same reason under 403 stays a
// server error. For a 409 the body's message is used alone, clipped to 200 characters (199 plus
// the ellipsis), while a 500 gets it appended to the standard sentence after a colon. Without a
// readable message the sentence stands by itself.
INSTANTIATE_TEST_SUITE_P(
    Table, SnapshotRefusals,
    ::testing::Values(
        SnapshotRefusalCase{"not_reader", 409, R"({"reason":"not_reader","message":")" + std::string(250, 'x') + "\"}",
                    QuarroLinkState::standby, std::string(199, 'x') + "…"},
        SnapshotRefusalCase{"reason_with_blank", 409, R"({"reason":"not_reader ","message":"Other company."})",
                    QuarroLinkState::wrong_org, "Other company."},
        SnapshotRefusalCase{"reason_other_case", 409, R"({"reason":"Not_Reader"})", QuarroLinkState::wrong_org,
                    "The Vantrelle server answered 409 to the Quarro reading."},
        SnapshotRefusalCase{"not_json", 409, "Conflict", QuarroLinkState::wrong_org,
                    "The Vantrelle server answered 409 to the Quarro reading."},
        SnapshotRefusalCase{"server_error", 500, R"({"message":"Database down."})", QuarroLinkState::server,
                    "The Vantrelle server answered 500 to the Quarro reading: Database down."},
        SnapshotRefusalCase{"not_reader_on_another_status", 403, R"({"reason":"not_reader"})", QuarroLinkState::server,
                    "The Vantrelle server answered 403 to the Quarro reading."}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pommeray::bridge
