/*
 * Drives the command dispatcher with fake invocations and checks what comes back: decoded
 * arguments, rejection texts, the thread that answered and the number of answers. Most cases go
 * through the fixture's call(), which passes a table to dispatch_from, blocks on the FakeReply and
 * then waits until nobody else holds that reply before it counts answers. Tests that must look at
 * a call while it is open, or that expect no match, make their own FakeReply. The route tests use
 * the program's own commands; the others build small tables of lambdas, so the assertion sees
 * directly what a body returned.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/dispatch.h"
#include "base/fakes/fake_clock.h"
#include "platform/fakes/fake_app.h"
#include "platform/fakes/fake_reply.h"

namespace pommeray::app {
namespace {

using base::fakes::FakeClock;

using pommeray::platform::fakes::FakeApp;
using pommeray::platform::fakes::FakeReply;
using namespace std::chrono_literals;

// Rows marked with this leave args as an empty string, since the loop never parses it.
constexpr bool kBytes = true;  // the call carries a raw byte payload

// Commands of each argument kind; each answers what it decoded.
const CommandTable& kinds_table() {
  // Built on first use and then shared by reference. The bodies capture nothing, so no call leaves
  // anything behind for the next one.
  static const CommandTable table = {
      {"save_pair", Run::sync,
       [](CommandCall& call) {
         // key is decoded in a statement of its own before value, which fixes the error that is
         // reported when both are bad: {} complains about key, and {"key":-2.5} complains about
         // the number although value is missing as well.
         auto key = call.args.text("key");
         auto value = call.args.text("value");
         return Answer::value(Json::array({key, value}));
       }},
      {"retry_item", Run::sync, [](CommandCall& call) { return Answer::value(call.args.optional_text("id")); }},
      {"set_flag", Run::sync, [](CommandCall& call) { return Answer::value(call.args.boolean("enabled")); }},
      {"status", Run::async, [](CommandCall& call) { return Answer::value(call.args.optional_boolean("refresh")); }},
      {"deliver", Run::sync, [](CommandCall& call) { return Answer::value(Json(call.args.texts("pages"))); }},
      {"no_args", Run::sync, [](CommandCall&) { return Answer::value(Json("ran")); }},
  };
  return table;
}

// One payload and the whole answer it must give. expected is the decoded value when resolved is
// true and the exact rejection sentence when it is false, so a change of wording fails the test
// too.
struct DecodeCase {
  const char* command;
  const char* args;  // JSON text; ignored for a bytes payload
  bool bytes;
  bool resolved;
  Json expected;
};

class DispatchTest : public ::testing::Test {
 protected:
  // Dispatches and waits for the answer; the call must be answered exactly once.
  FakeReply::Answer call(const CommandTable& table, const std::string& command, std::optional<Json> args) {
    // Shared between this frame and the invocation; its use count later tells when the other
    // holders are gone.
    auto reply = std::make_shared<FakeReply>();
    // True means that the name was found in the table. For an unknown name nobody would answer.
    EXPECT_TRUE(dispatch_from(table, app, state, platform::fakes::invocation(command, std::move(args), reply)));
    auto answer = reply->wait();
    EXPECT_TRUE(answer.has_value()) << command << " was never answered";
    // Once the dispatcher has let go of the call, no further answer can come.
    while (reply.use_count() > 1) std::this_thread::yield();
    // wait() comes back on the first answer, so a second one could still be on its way at that
    // moment. Counting is meaningful only after the loop above has seen the last other holder go.
    EXPECT_EQ(reply->count(), 1u);
    // A failed EXPECT does not leave the function, so an unanswered call still needs something to
    // return. The rejected null keeps callers from reading an empty optional.
    return answer.value_or(FakeReply::Answer{false, nullptr, {}});
  }

  // Members are destroyed in reverse order: state goes first, while the clock it was built on and
  // the app that is passed along with it still exist.
  FakeApp app;
  FakeClock clock;
  AppState state{platform::HttpClient::build(), clock};
};

// For the optional kinds an absent key and an explicit null both decode to null, while a required
// argument rejects both a missing key and a null. A bytes payload fails as soon as a body asks for
// an argument, even an optional one; no_args asks for none, so it runs with bytes and ignores
// extra keys.
TEST_F(DispatchTest, DecodesArgumentsWithTheChannelsMessages) {
  const DecodeCase cases[] = {
      {"save_pair", R"({"key":"access_token","value":"v"})", false, true, Json::array({"access_token", "v"})},
      {"save_pair", R"({"key":"access_token"})", false, false, "command save_pair missing required key value"},
      {"save_pair", R"({})", false, false, "command save_pair missing required key key"},
      {"save_pair", R"({"key":5,"value":"v"})", false, false,
       "invalid args `key` for command `save_pair`: invalid type: integer `5`, expected a string"},
      {"save_pair", R"({"key":-2.5})", false, false,
       "invalid args `key` for command `save_pair`: invalid type: floating point `-2.5`, expected a string"},
      {"save_pair", "", kBytes, false,
       "command save_pair expected a value for key key but the IPC call used a bytes payload"},
      {"retry_item", R"({})", false, true, nullptr},
      {"retry_item", R"({"id":null})", false, true, nullptr},
      {"retry_item", R"({"id":"1700000000000-abcdef012345"})", false, true, "1700000000000-abcdef012345"},
      {"retry_item", R"({"id":true})", false, false,
       "invalid args `id` for command `retry_item`: invalid type: boolean `true`, expected a string"},
      {"retry_item", "", kBytes, false,
       "command retry_item expected a value for key id but the IPC call used a bytes payload"},
      {"set_flag", R"({"enabled":true})", false, true, true},
      {"set_flag", R"({"enabled":"yes"})", false, false,
       "invalid args `enabled` for command `set_flag`: invalid type: string \"yes\", expected a boolean"},
      {"set_flag", R"({"enabled":"say \"yes\"\n"})", false, false,
       "invalid args `enabled` for command `set_flag`: invalid type: string \"say \\\"yes\\\"\\n\", expected a boolean"},
      {"set_flag", R"({"enabled":null})", false, false,
       "invalid args `enabled` for command `set_flag`: invalid type: null, expected a boolean"},
      {"set_flag", R"({"enabled":[]})", false, false,
       "invalid args `enabled` for command `set_flag`: invalid type: sequence, expected a boolean"},
      {"status", R"({})", false, true, nullptr},
      {"status", R"({"refresh":null})", false, true, nullptr},
      {"status", R"({"refresh":false})", false, true, false},
      {"status", R"({"refresh":1})", false, false,
       "invalid args `refresh` for command `status`: invalid type: integer `1`, expected a boolean"},
      {"deliver", R"({"pages":["AAA","BBB"]})", false, true, Json::array({"AAA", "BBB"})},
      {"deliver", R"({"pages":[]})", false, true, Json::array()},
      {"deliver", R"({"pages":{}})", false, false,
       "invalid args `pages` for command `deliver`: invalid type: map, expected a sequence"},
      {"deliver", R"({"pages":["AAA",5]})", false, false,
       "invalid args `pages` for command `deliver`: invalid type: integer `5`, expected a string"},
      {"no_args", "", kBytes, true, "ran"},
      {"no_args", R"({"extra":1})", false, true, "ran"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args + (c.bytes ? " (bytes)" : ""));
    std::optional<Json> args;
    // Stays empty for a bytes row. The empty text of such a row is not JSON, and parse would throw
    // on it.
    if (!c.bytes) args = Json::parse(c.args);
    const auto answer = call(kinds_table(), c.command, args);
    EXPECT_EQ(answer.resolved, c.resolved);
    EXPECT_EQ(answer.value, c.expected);
  }
}

// The names miss the real one by a lost letter, an added letter, a capital and a trailing blank. A
// name that is not found must return false and leave the reply untouched, with neither a value nor
// an error.
TEST_F(DispatchTest, OnlyTheWholeNameMatches) {
  for (const char* name : {"take_route_reques", "take_route_requests", "Take_route_request", "take_route_request ",
                           "", "load_credential"}) {
    SCOPED_TRACE(name);
    auto reply = std::make_shared<FakeReply>();
    EXPECT_FALSE(dispatch_command(app, state, platform::fakes::invocation(name, Json::object(), reply)));
    EXPECT_EQ(reply->count(), 0u);
  }
}

// Reading the route also takes it away: null before one is set, the route once, then null again.
// The three calls share the fixture's state, which is where the route waits between them.
TEST_F(DispatchTest, TakeRouteRequestAnswersTheWaitingRouteOnce) {
  EXPECT_EQ(call(command_table(), "take_route_request", Json::object()).value, nullptr);
  set_pending_route(state, "/scanner/");
  const auto first = call(command_table(), "take_route_request", Json::object());
  EXPECT_TRUE(first.resolved);
  EXPECT_EQ(first.value, "/scanner/");
  EXPECT_EQ(call(command_table(), "take_route_request", Json::object()).value, nullptr);
}

// Both bodies return an empty Answer, because the thread recorded with the reply is all that
// counts here.
TEST_F(DispatchTest, SyncRunsOnTheCallingThreadAndAsyncOnTheTaskPool) {
  const CommandTable table = {
      {"where_sync", Run::sync, [](CommandCall&) { return Answer(); }},
      {"where_async", Run::async, [](CommandCall&) { return Answer(); }},
  };
  EXPECT_EQ(call(table, "where_sync", Json::object()).thread, std::this_thread::get_id());
  EXPECT_NE(call(table, "where_async", Json::object()).thread, std::this_thread::get_id());
}

// The body blocks on a promise, so the call is certain to be open when its count is checked.
// Without that block the pool could answer first, and the check for 0 would depend on timing.
TEST_F(DispatchTest, AsyncCallStaysOpenUntilItsBodyEnds) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  const CommandTable table = {
      {"slow", Run::async,
       [released](CommandCall&) {
         released.wait();
         return Answer::value(Json("done"));
       }},
  };
  auto reply = std::make_shared<FakeReply>();
  // ASSERT, because after a failed dispatch the wait below would be for an answer that nobody
  // gives.
  ASSERT_TRUE(dispatch_from(table, app, state, platform::fakes::invocation("slow", Json::object(), reply)));
  EXPECT_EQ(reply->count(), 0u);  // dispatch has returned; the call is still open
  release.set_value();
  const auto answer = reply->wait();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->value, "done");
}

// A rejection may carry a plain sentence or a JSON object, and the object must arrive with its
// fields intact rather than as text.
TEST_F(DispatchTest, RejectionsCarrySentencesOrObjects) {
  const CommandTable table = {
      {"refuse", Run::sync, [](CommandCall&) { return Answer::error(std::string(kLockedRefusal)); }},
      {"download", Run::async,
       [](CommandCall&) {
         return Answer::error_value(Json{{"status", 401}, {"message", "No session for the download."}});
       }},
      {"crash", Run::sync, [](CommandCall&) -> Answer { throw std::runtime_error("secret detail"); }},
  };
  const auto refused = call(table, "refuse", Json::object());
  EXPECT_FALSE(refused.resolved);
  EXPECT_EQ(refused.value, "Vantrelle is locked on this computer. Enter the PIN first.");

  const auto download = call(table, "download", Json::object());
  EXPECT_FALSE(download.resolved);
  // The outer parentheses keep the preprocessor from taking the commas inside the braces as
  // further macro arguments.
  EXPECT_EQ(download.value, (Json{{"status", 401}, {"message", "No session for the download."}}));

  // A body that throws still answers, without its own detail.
  const auto crashed = call(table, "crash", Json::object());
  EXPECT_FALSE(crashed.resolved);
  // ASSERT, because get<std::string>() throws when the value is not a string.
  ASSERT_TRUE(crashed.value.is_string());
  EXPECT_EQ(crashed.value.get<std::string>().find("secret"), std::string::npos);
}

TEST_F(DispatchTest, ACallHandedToASequenceIsAnsweredFromThereExactlyOnce) {
  // The sequence runs on the pool, so it is declared after it and destroyed before it. The table's
  // lambdas hold the sequence by reference; call() returns only after the reply has been let go.
  base::TaskPool pool({"test", 1, 10s});
  base::Sequence sequence(pool, "test");
  // The value given for a plain throw in a sync body serves as the yardstick, so the text itself
  // is not repeated here. The lambda must spell out its return type, since a body that only throws
  // would be deduced as void.
  const auto unexpected = call(CommandTable{{"crash", Run::sync, [](CommandCall&) -> Answer {
                                              throw std::runtime_error("x");
                                            }}},
                               "crash", Json::object())
                              .value;
  const CommandTable table = {
      {"later", Run::sync,
       [&](CommandCall& call) {
         // The inner body may run after the command body has returned, so it touches sequence,
         // which lives as long as the test, and not call.
         return answer_on(sequence, call, [&] { return Answer::value(Json(sequence.runs_here())); });
       }},
      {"later_throws", Run::sync,
       [&](CommandCall& call) { return answer_on(sequence, call, []() -> Answer { throw std::runtime_error("x"); }); }},
      {"dropped", Run::sync,
       [](CommandCall& call) {
         auto later = call.answer_later();  // goes out of scope unanswered
         // deferred() leaves the answer to later, which is destroyed as this body returns. That
         // destruction must itself reject the call, or the page would wait forever.
         return Answer::deferred();
       }},
  };
  const auto later = call(table, "later", Json::object());
  EXPECT_TRUE(later.resolved);
  EXPECT_EQ(later.value, true) << "the body ran on the sequence";
  EXPECT_NE(later.thread, std::this_thread::get_id());
  for (const char* name : {"later_throws", "dropped"}) {
    const auto failed = call(table, name, Json::object());
    EXPECT_FALSE(failed.resolved) << name;
    EXPECT_EQ(failed.value, unexpected) << name;
  }
}

}  // namespace
}  // namespace pommeray::app
