// The jobs as the page receives them, and the wording of the service's error answers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bridge/jobs.h"

namespace pommeray::bridge {
namespace {

// A missing page leaves its key out rather than writing null, while a null inside the variables is
// kept. The query's leading blank survives as well.
TEST(JobsJson, IsCompactWithThePageOnlyWhenThereIsOne) {
  QuarroJob plain{"a", "query { a }", Json::object(), std::nullopt};
  QuarroJob paged{"b", " query { b }", Json{{"after", nullptr}, {"n", 5}}, JobPage{{"loads", "edges"}, "after", 20}};
  const auto text = jobs_json({plain, paged});
  ASSERT_TRUE(std::holds_alternative<std::string>(text));
  EXPECT_EQ(std::get<std::string>(text),
            R"([{"id":"a","query":"query { a }","variables":{}},)"
            R"({"id":"b","query":" query { b }","variables":{"after":null,"n":5},)"
            R"("page":{"path":["loads","edges"],"cursorVariable":"after","maxPages":20}}])");
  EXPECT_EQ(std::get<std::string>(jobs_json({})), "[]");
}

TEST(StartScript, PutsTheJobsInAsOneStringLiteralAtEveryMarker) {
  // The bytes spell U+2028 and U+2029. The letter b is written as \x62 because a plain b after
  // \xA8 would be read as one more hexadecimal digit of that escape.
  const std::string jobs = "[{\"q\":\"a\xE2\x80\xA8\x62\xE2\x80\xA9\"}]";
  const auto script = start_script_for("run(__DRUVO_QUARRO_JOBS__); again(__DRUVO_QUARRO_JOBS__)", jobs);
  ASSERT_TRUE(std::holds_alternative<std::string>(script));
  // The separators must come out escaped, as older JavaScript treats them as line ends, which
  // would break the literal.
  const std::string literal = R"("[{\"q\":\"a\u2028b\u2029\"}]")";
  EXPECT_EQ(std::get<std::string>(script), "run(" + literal + "); again(" + literal + ")");
}

TEST(StartScript, TextThatIsNotUtf8CannotBeWrittenOut) {
  // The byte 0xFF occurs in no UTF-8 text. The error comes back as a WriteFailure value, and no
  // exception reaches the caller.
  const auto script = start_script_for("run(__DRUVO_QUARRO_JOBS__)", "\xff");
  ASSERT_TRUE(std::holds_alternative<WriteFailure>(script));
  EXPECT_TRUE(std::get<WriteFailure>(script).message.starts_with("The jobs could not be written out: "));
}

struct MessageCase {
  const char* name;
  std::string body;
  std::optional<std::string> want;
};
void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }
class ServerMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ServerMessage, ReadsTheMessageKey) { EXPECT_EQ(server_message(GetParam().body), GetParam().want); }

// Strings are trimmed, and non-strings in a list are passed over, so "a", 1, null, "b" gives "a;
// b". A blank, an empty list and an unreadable body all end as nullopt.
INSTANTIATE_TEST_SUITE_P(Table, ServerMessage,
                         ::testing::Values(MessageCase{"string", R"({"message":" Slow down. "})", "Slow down."},
                                           MessageCase{"list", R"({"message":["a",1,null,"b"]})", "a; b"},
                                           MessageCase{"blank", R"({"message":"  "})", std::nullopt},
                                           MessageCase{"empty_list", R"({"message":[]})", std::nullopt},
                                           MessageCase{"number", R"({"message":5})", std::nullopt},
                                           MessageCase{"no_key", R"({"error":"x"})", std::nullopt},
                                           MessageCase{"not_json", "Bad Gateway", std::nullopt},
                                           MessageCase{"empty", "", std::nullopt}),
                         [](const auto& info) { return info.param.name; });

TEST(ServerErrorText, NamesTheStatusAndTheRequest) {
  EXPECT_EQ(server_error_text("the Quarro reading", 503, ""), "The Vantrelle server answered 503 to the Quarro reading.");
  EXPECT_EQ(server_error_text("the release of the Quarro reading", 400, R"({"message":"No."})"),
            "The Vantrelle server answered 400 to the release of the Quarro reading: No.");
  // The limit covers the whole sentence: 57 characters of lead-in, 142 letters and the ellipsis
  // make 200.
  const std::string text = server_error_text("the Quarro reading", 500, R"({"message":")" + std::string(300, 'x') + "\"}");
  EXPECT_EQ(text, "The Vantrelle server answered 500 to the Quarro reading: " + std::string(142, 'x') + "…");
}

// Port and user name pass here, though read_jobs_answer refuses an appUrl with either, so this
// check alone does not replace the ones made there. The last host merely begins with the right
// name and fails. Dereferencing relies on every one of these texts being parsable.
TEST(IsQuarroAppUrl, LooksAtSchemeAndHostOnly) {
  EXPECT_TRUE(is_quarro_app_url(*parse_web_address("https://App.Quarro.com:8443/x")));
  EXPECT_TRUE(is_quarro_app_url(*parse_web_address("https://me@app.quarro.com/")));
  EXPECT_FALSE(is_quarro_app_url(*parse_web_address("http://app.quarro.com/")));
  EXPECT_FALSE(is_quarro_app_url(*parse_web_address("https://app.quarro.com.evil.example/")));
}

}  // namespace
}  // namespace pommeray::bridge
