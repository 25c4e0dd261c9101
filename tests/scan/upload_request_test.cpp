// Sending one scan against a loopback server through the real HTTP client: the form, the
// batch it goes to, the renewal on a 401 and the sentence of every outcome.
#include "scan/upload_request.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/fakes/fake_clock.h"
#include "scan/fakes/fake_shell_link.h"
#include "tests/scan/batches_server.h"

namespace pommeray::scan {

// GoogleTest finds PrintTo by argument-dependent lookup, which does not look through
// using-directives. The overloads for the outcome types therefore stand outside the unnamed
// namespace, while those for the case structs stand inside it beside their types.
void PrintTo(const ScanLanded& landed, std::ostream* out) { *out << "landed in " << landed.batch_id; }
void PrintTo(const ScanFailed& failed, std::ostream* out) {
  *out << "failed (" << (failed.retryable ? "retryable" : "final") << "): " << failed.reason;
}

namespace {

using testing::Answer;
using testing::BatchesServer;
using testing::SeenPart;

constexpr const char* kBytes = "%PDF-1.7 scanned";

// Points link at the loopback server with the token t-1. A test that needs another address, token,
// batch or answer must set it before calling send(), which makes the real request.
class UploadRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    link.set_server_url(server.origin());
    link.set_access_token("t-1");
  }

  // The path is built from it.name because name has already been moved from. No file is written
  // there: send() passes the bytes separately.
  QueueItem item(std::string name = "SCAN.PDF") const {
    QueueItem it;
    it.id = "1-abc";
    it.name = std::move(name);
    it.path = "/scans/" + it.name;
    return it;
  }

  // Stores a batch whose last file landed the given time before the clock's present reading. The
  // age must not exceed that reading, since the subtraction is unsigned and would wrap to a huge
  // time.
  void open_batch(std::string id, std::uint64_t landed_ms_ago) {
    queue.stored.write(Stored{{}, {}, OpenBatch{std::move(id), clock.wall_ms() - landed_ms_ago, 1}});
  }

  // Dereferences the server address, so one must be set; the token is left for send_scan to get
  // from link. Without pages the file goes up alone, with them the form takes another shape.
  SendOutcome send(const std::optional<std::vector<std::string>>& pages = std::nullopt) {
    return send_scan(link, queue, *link.server_url(), item(), kBytes, pages);
  }

  // Stands first because link and queue are constructed from it and members are initialised in the
  // order of their declaration. Sharing it also lets the age given to open_batch be measured on
  // the same clock.
  base::fakes::FakeClock clock;
  BatchesServer server;
  fakes::FakeShellLink link{clock, platform::HttpClient::build()};
  QueueState queue{clock};
};

// ---- the request

const SeenPart kNamePart{"name", "", "", "Scanned on this computer"};
// The file's part when there are no page images; in the ThreePages case the same bytes travel
// under file instead. The name part goes along only when the request creates a batch, not when it
// adds to an open one.
const SeenPart kDocumentsPart{"documents", "SCAN.PDF", "application/pdf", kBytes};

struct TargetCase {
  const char* name;
  std::string server_suffix;
  std::optional<std::pair<std::string, std::uint64_t>> open_batch;  // id, ms since its last file
  std::size_t pages = 0;
  std::string want_target;
  std::vector<SeenPart> want_parts;
};
void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.name; }

class UploadTarget : public UploadRequest, public ::testing::WithParamInterface<TargetCase> {};

// No answer is planned, so the server's default one names b-1. That is expected even when the file
// was sent to b-7: the outcome takes its batch from the answer, not from the address used.
TEST_P(UploadTarget, SendsTheFormToTheBatchInOrder) {
  const auto& c = GetParam();
  link.set_server_url(server.origin() + c.server_suffix);
  if (c.open_batch) open_batch(c.open_batch->first, c.open_batch->second);
  std::optional<std::vector<std::string>> pages;
  if (c.pages > 0) {
    pages.emplace();
    // Counting from 1 keeps the contents in step with the expected file names, so jpeg-1 belongs
    // to page-0001.jpg.
    for (std::size_t i = 1; i <= c.pages; ++i) pages->push_back("jpeg-" + std::to_string(i));
  }

  EXPECT_EQ(send(pages), SendOutcome(ScanLanded{"b-1"}));
  const auto seen = server.seen();
  // Stops the test here on a wrong count, because the lines below index the first request.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, c.want_target);
  EXPECT_EQ(seen[0].authorization, "Bearer t-1");
  // Compares the whole list, so a missing, extra or reordered part fails as well as a changed one.
  EXPECT_EQ(seen[0].parts, c.want_parts);
}

// An open batch is still used when its last file landed exactly 600,000 ms ago; one millisecond
// more and the scan starts a new batch. Slashes at the end of the server address are dropped
// before the path is joined. In the batch id, a slash becomes %2F, a question mark %3F and a
// percent sign %25, so the id cannot split the path or begin a query, while letters, digits and
// the characters ~ . _ - stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Table, UploadTarget,
    ::testing::Values(
        TargetCase{"NoOpenBatch", "", std::nullopt, 0, "/api/v1/documents/batches", {kNamePart, kDocumentsPart}},
        TargetCase{"OpenBatchAtItsLastMoment", "", std::pair{std::string("b-7"), 600'000}, 0,
                   "/api/v1/documents/batches/b-7/files", {kDocumentsPart}},
        TargetCase{"OpenBatchJustRunOut", "", std::pair{std::string("b-7"), 600'001}, 0, "/api/v1/documents/batches",
                   {kNamePart, kDocumentsPart}},
        TargetCase{"TrailingSlashesOnTheServer", "///", std::pair{std::string("b-7"), 0}, 0,
                   "/api/v1/documents/batches/b-7/files", {kDocumentsPart}},
        TargetCase{"BatchIdIsOneSegment", "", std::pair{std::string("a/../b?c=1#d%e f~._-"), 0}, 0,
                   "/api/v1/documents/batches/a%2F..%2Fb%3Fc%3D1%23d%25e%20f~._-/files", {kDocumentsPart}},
        TargetCase{"ThreePages",
                   "",
                   std::nullopt,
                   3,
                   "/api/v1/documents/batches",
                   {kNamePart,
                    {"file", "SCAN.PDF", "application/pdf", kBytes},
                    {"pageCount", "", "", "3"},
                    {"pages", "page-0001.jpg", "image/jpeg", "jpeg-1"},
                    {"pages", "page-0002.jpg", "image/jpeg", "jpeg-2"},
                    {"pages", "page-0003.jpg", "image/jpeg", "jpeg-3"}}}),
    [](const auto& info) { return info.param.name; });

struct TypeCase {
  const char* name;
  std::string file_name;
  std::string want;
};
void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.name; }
class ScanContentType : public ::testing::TestWithParam<TypeCase> {};
TEST_P(ScanContentType, FollowsTheExtension) {
  EXPECT_EQ(scan_content_type(GetParam().file_name), GetParam().want);
}
// Case is ignored and the text after the last dot decides, so scan.pdf.jpg is a JPEG. An extension
// without a type of its own, such as tiff or the empty one in "name.", falls back to image/jpeg;
// only a name with no dot becomes application/octet-stream.
INSTANTIATE_TEST_SUITE_P(Table, ScanContentType,
                         ::testing::Values(TypeCase{"UpperCasePdf", "SCAN.PDF", "application/pdf"},
                                           TypeCase{"Png", "page.png", "image/png"},
                                           TypeCase{"Webp", "page.WebP", "image/webp"},
                                           TypeCase{"Heic", "photo.heic", "image/heic"},
                                           TypeCase{"HeifTravelsAsHeic", "photo.HEIF", "image/heic"},
                                           TypeCase{"Tiff", "scan.tiff", "image/jpeg"},
                                           TypeCase{"LastDotCounts", "scan.pdf.jpg", "image/jpeg"},
                                           TypeCase{"BareDot", "name.", "image/jpeg"},
                                           TypeCase{"NoDot", "README", "application/octet-stream"}),
                         [](const auto& info) { return info.param.name; });

// ---- the answer

constexpr const char* kNoBatchSentence =
    "The server took the file but did not say which batch it went into. Open the batches screen and look before "
    "sending it again.";

struct AnswerCase {
  const char* name;
  Answer answer;
  SendOutcome want;
};
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class UploadAnswer : public UploadRequest, public ::testing::WithParamInterface<AnswerCase> {};

// The answer has to be planned before send(), which waits for the reply and returns the finished
// outcome.
TEST_P(UploadAnswer, BecomesTheOutcome) {
  server.answer(GetParam().answer);
  EXPECT_EQ(send(), GetParam().want);
}

// A 2xx answer lands only if its body is one JSON object with a text id, followed by nothing but
// white space; otherwise the failure is final, as the file may already be filed. For other
// statuses the reason is the server's message, with the texts of a list joined by "; ", or a
// sentence naming the status when there is no usable text. So [413,"Only this"] gives "Only this".
// Here 303, 408 and 503 may be retried, while 400, 422 and 429 may not.
INSTANTIATE_TEST_SUITE_P(
    Table, UploadAnswer,
    ::testing::Values(
        AnswerCase{"LandsWhateverElseTheAnswerHolds", {201, R"({"files":2,"id":"b-9"})"}, ScanLanded{"b-9"}},
        AnswerCase{"TrailingWhiteSpaceIsFine", {200, "{\"id\":\"b-9\"} \r\n\t"}, ScanLanded{"b-9"}},
        AnswerCase{"EmptyObjectNamesNoBatch", {200, "{}"}, ScanFailed{kNoBatchSentence, false}},
        AnswerCase{"NumericIdNamesNoBatch", {200, R"({"id":5})"}, ScanFailed{kNoBatchSentence, false}},
        AnswerCase{"TextAfterTheObjectNamesNoBatch", {201, R"({"id":"b-9"} x)"}, ScanFailed{kNoBatchSentence, false}},
        AnswerCase{"MessageListIsJoined",
                   {422, R"({"message":["The file is empty","The name is too long"]})"},
                   ScanFailed{"The file is empty; The name is too long", false}},
        AnswerCase{"MessageListSkipsWhatIsNotText",
                   {422, R"({"message":[413,"Only this"]})"},
                   ScanFailed{"Only this", false}},
        AnswerCase{"EmptyMessageGivesTheStatus", {422, R"({"message":""})"},
                   ScanFailed{"The server refused the file (422).", false}},
        AnswerCase{"MessageOfAnotherType", {400, R"({"message":{"text":"no"}})"},
                   ScanFailed{"The server refused the file (400).", false}},
        AnswerCase{"NotJsonFromABusyServer", {503, "<html>busy</html>"},
                   ScanFailed{"The server refused the file (503).", true}},
        AnswerCase{"RequestTimeOutIsRetried", {408, R"({"message":"Too slow"})"}, ScanFailed{"Too slow", true}},
        AnswerCase{"TooManyRequestsIsNot", {429, R"({"message":"Slow down"})"}, ScanFailed{"Slow down", false}},
        AnswerCase{"ARedirectIsRetried", {303, ""}, ScanFailed{"The server refused the file (303).", true}}),
    [](const auto& info) { return info.param.name; });

// An answer that began with 2xx was taken, whatever became of its body: sending the file again
// could file it twice.
TEST_F(UploadRequest, WhatCameBackIncompleteIsRetriedUnlessTheFileWasTaken) {
  struct Case {
    const char* name;
    std::optional<Answer> answer;  // none: nobody listens
    std::string want_start;
    bool want_retryable;
  };
  // nobody_there has to stay last: it points link at a closed port and nothing in the loop sets
  // the address back, so a case after it would not reach the server.
  const Case cases[] = {
      {"taken_then_cut_off", Answer{201, "", true}, kNoBatchSentence, false},
      {"refused_then_cut_off", Answer{503, "", true}, "The answer was cut off: ", true},
      {"nobody_there", std::nullopt, "Could not reach the server: ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.answer) {
      server.answer(*c.answer);
    } else {
      link.set_server_url("http://127.0.0.1:" + std::to_string(testing::closed_port()));
    }
    const auto outcome = send();
    ASSERT_TRUE(std::holds_alternative<ScanFailed>(outcome));
    const auto& failed = std::get<ScanFailed>(outcome);
    EXPECT_TRUE(failed.reason.starts_with(c.want_start)) << failed.reason;
    // The sentences that end in a colon must be followed by at least one character of detail. Its
    // wording comes from the HTTP layer, so only its presence is checked. The no-batch sentence
    // may stand alone.
    EXPECT_GE(failed.reason.size(), c.want_start.size() + (c.want_retryable ? 1 : 0));
    EXPECT_EQ(failed.retryable, c.want_retryable);
  }
}

struct UnansweredCase {
  const char* name;
  platform::HttpFailure failure;
  ScanFailed want;
};
void PrintTo(const UnansweredCase& c, std::ostream* out) { *out << c.name; }
class Unanswered : public ::testing::TestWithParam<UnansweredCase> {};
// Calls unanswered directly with a hand-made failure, so neither a server nor a queue is needed.
TEST_P(Unanswered, IsFinalWhenTheServerMayHaveTheFile) { EXPECT_EQ(unanswered(GetParam().failure), GetParam().want); }

using Kind = platform::HttpFailureKind;
// When a status arrived, it decides: 200 makes the failure final, while 502 may be retried even
// though the whole file was sent. With status 0 the last flag decides: true means the whole file
// went out and the server may hold it, so the failure is final; false means it cannot be complete
// there, so a retry is allowed. The kind alone settles nothing, as timed_out appears with both
// results.
INSTANTIATE_TEST_SUITE_P(
    Table, Unanswered,
    ::testing::Values(
        UnansweredCase{"time_ran_out_with_the_whole_file_sent", {Kind::timed_out, "slow", false, 0, true},
                       ScanFailed{kNoBatchSentence, false}},
        UnansweredCase{"time_ran_out_while_sending", {Kind::timed_out, "slow", false, 0, false},
                       ScanFailed{"Could not reach the server: slow", true}},
        UnansweredCase{"reset_after_the_whole_file", {Kind::cut_off, "reset", false, 0, true},
                       ScanFailed{kNoBatchSentence, false}},
        UnansweredCase{"no_reply_after_the_whole_file", {Kind::other, "Empty reply from server", false, 0, true},
                       ScanFailed{kNoBatchSentence, false}},
        UnansweredCase{"reset_while_sending", {Kind::cut_off, "reset", false, 0, false},
                       ScanFailed{"Could not reach the server: reset", true}},
        UnansweredCase{"taken_then_too_large", {Kind::too_large, "big", true, 200, true},
                       ScanFailed{kNoBatchSentence, false}},
        UnansweredCase{"refused_then_timed_out", {Kind::timed_out, "slow", true, 502, true},
                       ScanFailed{"The answer was cut off: slow", true}}),
    [](const auto& info) { return info.param.name; });

// A missing token and an empty one give the same retryable failure. The check after the loop
// covers both sends, proving that the refusal came before any request.
TEST_F(UploadRequest, WithoutATokenNothingIsSent) {
  for (const std::optional<std::string>& token : {std::optional<std::string>(), std::optional<std::string>("")}) {
    link.set_access_token(token);
    EXPECT_EQ(send(), SendOutcome(ScanFailed{"This computer has no signed-in session.", true}));
  }
  EXPECT_TRUE(server.seen().empty());
}

// ---- a 401 and the one renewal

struct RenewalCase {
  const char* name;
  Renewal renewal;
  std::vector<Answer> answers;
  SendOutcome want;
  // Uploads that must reach the server. The renewal is answered by link and is not among them.
  std::size_t want_requests;
  int want_sessions_ended = 0;
};
void PrintTo(const RenewalCase& c, std::ostream* out) { *out << c.name; }

class UploadRenewal : public UploadRequest, public ::testing::WithParamInterface<RenewalCase> {};

// The renewal plan and the answers are set up first, then one send() runs the whole exchange.
// Exactly one renewal is expected in each case, even when the second upload also gets a 401, so a
// server that keeps refusing cannot cause a loop.
TEST_P(UploadRenewal, RenewsOnceAndActsOnTheOutcome) {
  const auto& c = GetParam();
  link.plan_renewal(c.renewal, "t-2");
  // Answers are used in the order given: the 401 meets the first upload, the next one the repeat.
  for (const auto& answer : c.answers) server.answer(answer);

  EXPECT_EQ(send(), c.want);
  EXPECT_EQ(link.renewals_asked(), 1);
  EXPECT_EQ(link.sessions_ended(), c.want_sessions_ended);
  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), c.want_requests);
  EXPECT_EQ(seen[0].authorization, "Bearer t-1");
  // The repeat must carry the new token but otherwise be the same upload, with the same address
  // and the same parts in the same order.
  if (seen.size() > 1) {
    EXPECT_EQ(seen[1].authorization, "Bearer t-2");
    EXPECT_EQ(seen[1].target, seen[0].target);
    EXPECT_EQ(seen[1].part_names(), seen[0].part_names());
  }
}

// The first answer in each renewal case; its message must not surface, since the outcome of the
// renewal decides what is reported.
const Answer k401{401, R"({"message":"Unauthorized"})"};

// Only a successful renewal leads to a second upload, and a 401 on that one is final, with the
// server's own message as the reason. The other three outcomes stop after one request and stay
// retryable, because the file was not taken. Of these, only a refused renewal ends the session; a
// missing refresh token or a failed attempt leaves it in place, and the failed one passes its own
// sentence through as the reason.
INSTANTIATE_TEST_SUITE_P(
    Table, UploadRenewal,
    ::testing::Values(
        RenewalCase{"RenewedThenLands", {Renewal::Outcome::renewed, ""}, {k401, {201, R"({"id":"b-2"})"}},
                    ScanLanded{"b-2"}, 2},
        RenewalCase{"RenewedThenRefusedAgain",
                    {Renewal::Outcome::renewed, ""},
                    {k401, {401, R"({"message":"This account is closed"})"}},
                    ScanFailed{"This account is closed", false},
                    2},
        RenewalCase{"NoRefreshToken", {Renewal::Outcome::no_refresh_token, ""}, {k401},
                    ScanFailed{"The sign-in on this computer needed renewing. This will go up at the next try.", true},
                    1},
        RenewalCase{"RenewalRefused", {Renewal::Outcome::refused, ""}, {k401},
                    ScanFailed{"The sign-in saved on this computer has run out. Sign in again and press Retry.", true}, 1,
                    1},
        RenewalCase{"RenewalFailed", {Renewal::Outcome::failed, "The server answered 502 when asked to renew the sign-in."},
                    {k401}, ScanFailed{"The server answered 502 when asked to renew the sign-in.", true}, 1}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pommeray::scan
