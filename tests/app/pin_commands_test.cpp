/*
 * Runs the PIN commands through the real dispatcher against a fake secret store and a fake clock,
 * and checks the answer together with everything the command leaves behind: the stored entry, the
 * lock flags, the count of wrong tries, the events and the log lines. A World holds one program's
 * state and sends the commands. Store work runs on the shared credentials sequence, so a test
 * flushes that sequence before it reads the log or the store, and World flushes it again at its
 * end. Expected sentences mostly come from the program's own constants, while the wait texts are
 * spelled out.
 */
#include <gtest/gtest.h>


#include "app/credentials.h"
#include "app/dispatch.h"
#include "app/lock_rules.h"
#include "app/pin_commands.h"
#include "app/pin_verifier.h"
#include "base/fakes/fake_clock.h"
#include "platform/fakes/fake_app.h"
#include "platform/fakes/fake_reply.h"
#include "platform/fakes/fake_secret_store.h"
#include "tests/support/lines.h"

namespace pommeray::app {
namespace {

using base::fakes::FakeClock;
using platform::fakes::FakeApp;
using platform::fakes::FakeReply;
using platform::fakes::FakeSecretStore;
using Op = FakeSecretStore::Op;
using namespace std::chrono_literals;

// World registers this identifier, and the tests put and read entries under the same one; with a
// different identifier the commands would not find what a test has stored.
constexpr const char* kId = "com.pommeray.desktop";
constexpr const char* kAll = "";  // refuse an operation for every key

using pommeray::testing::lines_of;

// Builds the exact log line for a refused store operation. The line carries the key and never the
// value. The verbs differ from the Op names: a refused write is logged as "store" and a refused
// remove as "delete".
std::string refused(const char* verb, const char* key) {
  return std::string("[credentials] could not ") + verb + " '" + key + "': " + FakeSecretStore::kRefusal;
}

// A stored verifier of pin with one round, so that the tests run quickly; any count verifies.
std::string stored_verifier(std::string_view pin, std::uint32_t rounds = 1) {
  Verifier verifier;
  // A fixed salt makes the text the same for the same pin and count.
  verifier.salt = {0x5a, 0x17, 0x00, 0xff};
  verifier.rounds = rounds;
  // The hash is made with one round whatever count goes into the text. That lets a test store a
  // count of 0 or two billion without doing the work that the count asks for.
  verifier.hash = *derive_pin_hash(pin, verifier.salt, 1);
  return verifier_text(verifier);
}

// The fixed fields are signedIn, false because no token is set, and lockAfterMinutes, the default
// 15. A test that changes either must compare the fields itself.
Json status(bool locked, bool has_pin, bool store_works = true, std::uint64_t wait = 0) {
  return to_json(LockStatus{locked, has_pin, store_works, false, 15, wait});
}

// One program's worth of state on a fake store and clock.
struct World {
  World() { remember_app_identifier(kId); }
  // The credentials sequence is not a member and outlives this World. Work still queued there
  // could reach the store or the state after they are destroyed, so it is finished first.
  ~World() { credentials_sequence().flush(); }

  // Goes through the program's own table, so decoding of the arguments is tested as well. The
  // answer can arrive before the sequence is idle; a caller that looks at the store or the log
  // flushes it first.
  FakeReply::Answer call(const std::string& command, const Json& args) {
    auto reply = std::make_shared<FakeReply>();
    EXPECT_TRUE(dispatch_command(app, state, platform::fakes::invocation(command, args, reply))) << command;
    auto answer = reply->wait();
    EXPECT_TRUE(answer) << command << " was never answered";
    // The text makes a missing answer differ from a rejection that carries null.
    return answer.value_or(FakeReply::Answer{false, "no answer", {}});
  }

  std::size_t locked_events() const {
    std::size_t n = 0;
    // An event counts only if it has the locked name and a null payload, so one with other content
    // would leave the number short.
    for (const auto& [event, payload] : app.events()) n += event == kLockedEvent && payload.is_null();
    return n;
  }

  FakeApp app;  // outlives the state
  FakeSecretStore store;
  // Declared after store and so destroyed before it; the scope never refers to a store that is
  // gone.
  ScopedSecretStore use{store};
  FakeClock clock;
  AppState state{platform::HttpClient::build(), clock};
};

// broken is the rule that the PIN violates, or nullopt for an acceptable one.
struct PinRuleCase {
  const char* name;
  std::string pin;
  std::optional<std::string_view> broken;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its
// contents.
void PrintTo(const PinRuleCase& c, std::ostream* os) { *os << c.name; }

class PinRules : public ::testing::TestWithParam<PinRuleCase> {};

// The length is 4 to 8 bytes, not characters. An Arabic-Indic digit takes two bytes in UTF-8, so
// four of them make 8 and fail on the digits rule, while five make 10 and fail on the length. "ab"
// breaks both rules and must report the length.
TEST_P(PinRules, LengthInBytesFirstThenDigits) { EXPECT_EQ(broken_pin_rule(GetParam().pin), GetParam().broken); }

// The row names become part of the test names, so they are unique and use only letters, digits and
// underscores. The NUL row passes its length of 4 explicitly, because a string built from the bare
// literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, PinRules,
    ::testing::Values(PinRuleCase{"four_digits", "0000", std::nullopt},
                      PinRuleCase{"eight_digits", "12345678", std::nullopt},
                      PinRuleCase{"three_digits", "123", kPinLengthRule},
                      PinRuleCase{"nine_digits", "123456789", kPinLengthRule},
                      PinRuleCase{"empty", "", kPinLengthRule},
                      PinRuleCase{"a_letter_among_four", "12a4", kPinDigitsRule},
                      PinRuleCase{"a_blank", "123 ", kPinDigitsRule},
                      PinRuleCase{"a_nul", std::string("12\0" "4", 4), kPinDigitsRule},
                      PinRuleCase{"too_short_and_not_digits", "ab", kPinLengthRule},
                      // Eight bytes: the length holds, the digits do not.
                      PinRuleCase{"four_arabic_indic_digits", "\u0661\u0662\u0663\u0664", kPinDigitsRule},
                      PinRuleCase{"five_arabic_indic_digits", "\u0661\u0662\u0663\u0664\u0665", kPinLengthRule},
                      PinRuleCase{"fullwidth_digits", "\uff11\uff12", kPinDigitsRule}),
    [](const auto& info) { return std::string(info.param.name); });

// What app_pin holds after a command.
struct Entry {
  // kept means equal to what was stored before the command, gone means no entry at all, and
  // verifies means a fresh verifier that accepts pin.
  enum Kind { kept, gone, verifies } kind = kept;
  const char* pin = nullptr;
};
constexpr Entry kKept{Entry::kept};
constexpr Entry kGone{Entry::gone};
constexpr Entry verifies(const char* pin) { return {Entry::verifies, pin}; }

// Each row gets its own World, runs one command and then has every kind of effect checked,
// including those that must not happen.
TEST(PinCommands, ChangeTheVerifierAndTheFlagsAsTheRulesSay) {
  const std::string v2468 = stored_verifier("2468");
  // The defaults describe an unlocked program without a PIN and a command that resolves to null
  // and changes nothing, so a row names just what differs. The after fields do not follow the
  // before fields: a PIN that stays set needs has_pin_after as well. Designated initializers must
  // keep the order of declaration.
  struct Case {
    const char* name;
    const char* command;
    Json args;
    std::optional<std::string> stored = std::nullopt;  // app_pin before
    bool locked = false;
    bool has_pin = false;
    bool store_works = true;
    std::vector<std::pair<Op, const char*>> refusals = {};
    bool resolved = true;
    Json answer = nullptr;
    Entry after = kKept;
    bool locked_after = false;
    bool has_pin_after = false;
    // In these rows a refused write turns this off and a successful one turns it on. A refused
    // read or delete leaves it as it was.
    bool store_works_after = true;
    // A wrong PIN given to unlock_app counts as a try; a wrong current given to set_app_pin or
    // clear_app_pin does not.
    std::uint32_t tries_after = 0;
    std::size_t events = 0;
    std::vector<std::string> log = {};
  };
  // The rows keep three states of the entry apart. If it is absent, set and clear ask for no
  // current, and unlock_app opens and drops the flag. If the read is refused, all three answer
  // kNoPlaceForPin and change nothing. If the value is unusable, no PIN matches it, and for
  // unlock_app that counts as a wrong try.
  const Case cases[] = {
      {.name = "the first PIN", .command = "set_app_pin", .args = {{"pin", "1357"}},
       .answer = status(false, true), .after = verifies("1357"), .has_pin_after = true},
      {.name = "eight digits", .command = "set_app_pin", .args = {{"pin", "12345678"}},
       .answer = status(false, true), .after = verifies("12345678"), .has_pin_after = true},
      {.name = "a new PIN while locked", .command = "set_app_pin", .args = {{"pin", "1357"}, {"current", "2468"}},
       .stored = v2468, .locked = true, .has_pin = true,
       .resolved = false, .answer = kLockedRefusal, .locked_after = true, .has_pin_after = true},
      {.name = "three digits", .command = "set_app_pin", .args = {{"pin", "135"}},
       .resolved = false, .answer = kPinLengthRule, .after = kGone},
      {.name = "nine digits", .command = "set_app_pin", .args = {{"pin", "135791357"}},
       .resolved = false, .answer = kPinLengthRule, .after = kGone},
      {.name = "a letter", .command = "set_app_pin", .args = {{"pin", "13a7"}},
       .resolved = false, .answer = kPinDigitsRule, .after = kGone},
      {.name = "Arabic-Indic digits", .command = "set_app_pin", .args = {{"pin", "\u0661\u0662\u0663\u0664"}},
       .resolved = false, .answer = kPinDigitsRule, .after = kGone},
      {.name = "a new PIN with the right current", .command = "set_app_pin",
       .args = {{"pin", "1357"}, {"current", "2468"}}, .stored = v2468, .has_pin = true,
       .answer = status(false, true), .after = verifies("1357"), .has_pin_after = true},
      {.name = "no current while a PIN is set", .command = "set_app_pin", .args = {{"pin", "1357"}},
       .stored = v2468, .has_pin = true,
       .resolved = false, .answer = kNotCurrentPin, .has_pin_after = true},
      {.name = "current null", .command = "set_app_pin", .args = {{"pin", "1357"}, {"current", nullptr}},
       .stored = v2468, .has_pin = true,
       .resolved = false, .answer = kNotCurrentPin, .has_pin_after = true},
      {.name = "a wrong current counts no wrong try", .command = "set_app_pin",
       .args = {{"pin", "1357"}, {"current", "2469"}}, .stored = v2468, .has_pin = true,
       .resolved = false, .answer = kNotCurrentPin, .has_pin_after = true, .tries_after = 0},
      {.name = "the entry gone meanwhile: no check", .command = "set_app_pin", .args = {{"pin", "1357"}},
       .has_pin = true,
       .answer = status(false, true), .after = verifies("1357"), .has_pin_after = true},
      {.name = "the store does not answer the read", .command = "set_app_pin",
       .args = {{"pin", "1357"}, {"current", "2468"}}, .stored = v2468, .has_pin = true,
       .refusals = {{Op::read, kAll}},
       .resolved = false, .answer = kNoPlaceForPin, .has_pin_after = true, .log = {refused("read", "app_pin")}},
      {.name = "an unusable stored value", .command = "set_app_pin", .args = {{"pin", "1357"}, {"current", "2468"}},
       .stored = "2468", .has_pin = true,
       .resolved = false, .answer = kNotCurrentPin, .has_pin_after = true},
      {.name = "the store refuses the write", .command = "set_app_pin", .args = {{"pin", "1357"}},
       .refusals = {{Op::write, kAll}},
       .resolved = false, .answer = kNoPlaceForPin, .after = kGone, .store_works_after = false,
       .log = {refused("store", "app_pin")}},
      {.name = "a written verifier shows the store works", .command = "set_app_pin", .args = {{"pin", "1357"}},
       .store_works = false,
       .answer = status(false, true), .after = verifies("1357"), .has_pin_after = true},

      {.name = "clearing while locked", .command = "clear_app_pin", .args = {{"current", "2468"}},
       .stored = v2468, .locked = true, .has_pin = true,
       .resolved = false, .answer = kLockedRefusal, .locked_after = true, .has_pin_after = true},
      {.name = "clearing with the right current", .command = "clear_app_pin", .args = {{"current", "2468"}},
       .stored = v2468, .has_pin = true, .answer = status(false, false), .after = kGone},
      {.name = "clearing with a wrong current", .command = "clear_app_pin", .args = {{"current", "1357"}},
       .stored = v2468, .has_pin = true,
       .resolved = false, .answer = kNotCurrentPin, .has_pin_after = true},
      {.name = "clearing with nothing stored", .command = "clear_app_pin", .args = {{"current", ""}},
       .has_pin = true, .answer = status(false, false), .after = kGone},
      {.name = "clearing when the store does not answer", .command = "clear_app_pin", .args = {{"current", "2468"}},
       .stored = v2468, .has_pin = true, .refusals = {{Op::read, kAll}},
       .resolved = false, .answer = kNoPlaceForPin, .has_pin_after = true, .log = {refused("read", "app_pin")}},
      {.name = "clearing an unusable value", .command = "clear_app_pin", .args = {{"current", "2468"}},
       .stored = "{}", .has_pin = true,
       .resolved = false, .answer = kNotCurrentPin, .has_pin_after = true},
      {.name = "a refused delete still clears the flag", .command = "clear_app_pin", .args = {{"current", "2468"}},
       .stored = v2468, .has_pin = true, .refusals = {{Op::remove, kAll}},
       .answer = status(false, false), .log = {refused("delete", "app_pin")}},

      {.name = "the right PIN unlocks", .command = "unlock_app", .args = {{"pin", "2468"}},
       .stored = v2468, .locked = true, .has_pin = true,
       .answer = status(false, true), .has_pin_after = true},
      {.name = "a wrong PIN", .command = "unlock_app", .args = {{"pin", "2469"}},
       .stored = v2468, .locked = true, .has_pin = true,
       .resolved = false, .answer = "That is not the PIN.", .locked_after = true, .has_pin_after = true,
       .tries_after = 1},
      {.name = "the verifier deleted while locked: any PIN unlocks", .command = "unlock_app",
       .args = {{"pin", "0000"}}, .locked = true, .has_pin = true,
       .answer = status(false, false), .after = kGone},
      {.name = "the store does not answer: stays locked, no try counted", .command = "unlock_app",
       .args = {{"pin", "2468"}}, .stored = v2468, .locked = true, .has_pin = true,
       .refusals = {{Op::read, kAll}},
       .resolved = false, .answer = kNoPlaceForPin, .locked_after = true, .has_pin_after = true,
       .log = {refused("read", "app_pin")}},
      {.name = "a stored value that is not JSON: every PIN is wrong", .command = "unlock_app",
       .args = {{"pin", "2468"}}, .stored = "2468", .locked = true, .has_pin = true,
       .resolved = false, .answer = "That is not the PIN.", .locked_after = true, .has_pin_after = true,
       .tries_after = 1},
      {.name = "a stored count of 0 matches nothing", .command = "unlock_app", .args = {{"pin", "2468"}},
       .stored = stored_verifier("2468", 0), .locked = true, .has_pin = true,
       .resolved = false, .answer = "That is not the PIN.", .locked_after = true, .has_pin_after = true,
       .tries_after = 1},
      // Two billion rounds would hold the credentials sequence for many minutes.
      {.name = "a stored count of two billion answers at once", .command = "unlock_app", .args = {{"pin", "2468"}},
       .stored = stored_verifier("2468", 2'000'000'000), .locked = true, .has_pin = true,
       .resolved = false, .answer = "That is not the PIN.", .locked_after = true, .has_pin_after = true,
       .tries_after = 1},

      {.name = "locking without a PIN does nothing", .command = "lock_app", .args = Json::object(),
       .answer = status(false, false), .after = kGone},
      {.name = "locking with a PIN", .command = "lock_app", .args = Json::object(), .stored = v2468,
       .has_pin = true, .answer = status(true, true), .locked_after = true, .has_pin_after = true, .events = 1},
      {.name = "locking when locked tells nobody again", .command = "lock_app", .args = Json::object(),
       .stored = v2468, .locked = true, .has_pin = true,
       .answer = status(true, true), .locked_after = true, .has_pin_after = true},
      {.name = "the status while locked", .command = "lock_status", .args = Json::object(), .stored = v2468,
       .locked = true, .has_pin = true, .store_works = false,
       .answer = status(true, true, false), .locked_after = true, .has_pin_after = true, .store_works_after = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    if (c.stored) w.store.put(kId, "app_pin", *c.stored);
    for (const auto& [op, key] : c.refusals) w.store.refuse(op, key);
    // The flags are written directly rather than through setup_pin_state, so that a row can set up
    // a flag and a store that disagree, such as a PIN flag with no entry behind it.
    w.state.lock.locked = c.locked;
    w.state.lock.hasPin = c.has_pin;
    w.state.lock.storeWorks = c.store_works;

    ::testing::internal::CaptureStderr();
    const auto answer = w.call(c.command, c.args);
    // Comes before the capture ends and before the entry is read, since store work may still be
    // running when the answer arrives.
    credentials_sequence().flush();
    EXPECT_EQ(lines_of(::testing::internal::GetCapturedStderr()), c.log);

    EXPECT_EQ(answer.resolved, c.resolved);
    EXPECT_EQ(answer.value, c.answer);
    const auto entry = w.store.entry(kId, "app_pin");
    switch (c.after.kind) {
      case Entry::kept:
        // Compares two optionals, so it also holds for a row that began with nothing stored. After
        // a refused delete the old entry is still there although the flag is cleared.
        EXPECT_EQ(entry, c.stored);
        break;
      case Entry::gone:
        EXPECT_EQ(entry, std::nullopt);
        break;
      case Entry::verifies: {
        ASSERT_TRUE(entry);
        // A new verifier's text is not known in advance, so it is read back and tried with the
        // PIN.
        auto verifier = read_verifier(*entry);
        ASSERT_TRUE(verifier) << *entry;
        // Tells a newly written verifier from the one-round kind that this test stores itself.
        EXPECT_EQ(verifier->rounds, kPinRounds);
        EXPECT_TRUE(verify_pin(*verifier, c.after.pin));
        break;
      }
    }
    EXPECT_EQ(w.state.lock.locked.load(), c.locked_after);
    EXPECT_EQ(w.state.lock.hasPin.load(), c.has_pin_after);
    EXPECT_EQ(w.state.lock.storeWorks.load(), c.store_works_after);
    EXPECT_EQ(w.state.lock.wrong_tries.read(), c.tries_after);
    EXPECT_EQ(w.locked_events(), c.events);
    // The lock is tested before the store is used: not even a read may have taken place. The put()
    // that prepared the row is not among the calls.
    if (c.answer == Json(kLockedRefusal)) {
      EXPECT_TRUE(w.store.calls().empty()) << "a refusal while locked changes nothing";
    }
  }
}

// One World lasts through all the steps, so the count, the lock and the time carry over from each
// step to the next, and the order of the rows matters.
TEST(PinCommands, WrongTriesWaitLongerAndLongerOnTheClock) {
  World w;
  w.store.put(kId, "app_pin", stored_verifier("2468"));
  w.state.lock.hasPin = true;
  w.state.lock.locked = true;
  // The plural is enough here because the shortest wait after a wrong try is 5 seconds.
  const auto wrong = [](int n) {
    return "That is not the PIN. Wait " + std::to_string(n) + " seconds and try again.";
  };
  struct Step {
    // The clock moves by this much before the command is sent.
    std::chrono::milliseconds advance;
    const char* command;
    const char* pin;  // unlock_app only
    bool resolved;
    Json answer;      // the sentence, or the status
    std::uint64_t wait_after;
  };
  // The third wrong try starts a wait of 5,000 ms. After 2,500 ms, 2,500 remain and are told as 3
  // seconds; after another 1,600, 900 remain and are told as 1. After the last 900 nothing
  // remains, and the right PIN is accepted at that very moment. The two tries made during the wait
  // did not lengthen it.
  const Step steps[] = {
      {0ms, "unlock_app", "0000", false, "That is not the PIN.", 0},
      {0ms, "unlock_app", "0000", false, "That is not the PIN.", 0},
      {0ms, "unlock_app", "0000", false, wrong(5), 5},
      // During the wait even the right PIN is not looked at, and the try does not count.
      {2500ms, "unlock_app", "2468", false, "Too many wrong tries. Wait 3 seconds and try again.", 3},
      {1600ms, "unlock_app", "2468", false, "Too many wrong tries. Wait 1 second and try again.", 1},
      {900ms, "unlock_app", "2468", true, status(false, true), 0},
      // A good PIN cleared the count: two free tries again.
      {0ms, "lock_app", nullptr, true, status(true, true), 0},
      {0ms, "unlock_app", "1111", false, "That is not the PIN.", 0},
      {0ms, "unlock_app", "1111", false, "That is not the PIN.", 0},
      {0ms, "unlock_app", "1111", false, wrong(5), 5},
      {5000ms, "unlock_app", "1111", false, wrong(15), 15},
      // Locking again does not clear the count.
      {15000ms, "lock_app", nullptr, true, status(true, true), 0},
      {0ms, "unlock_app", "1111", false, wrong(30), 30},
      {30000ms, "unlock_app", "1111", false, wrong(60), 60},
      {60000ms, "unlock_app", "1111", false, wrong(60), 60},
      {60000ms, "unlock_app", "2468", true, status(false, true), 0},
  };
  int n = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE("step " + std::to_string(++n));
    w.clock.advance(step.advance);
    // lock_app takes no PIN, so its steps send an empty object.
    Json args = Json::object();
    if (step.pin) args["pin"] = step.pin;
    const auto answer = w.call(step.command, args);
    EXPECT_EQ(answer.resolved, step.resolved);
    EXPECT_EQ(answer.value, step.answer);
    // Asked after each step, successful or not. The question itself neither counts as a try nor
    // alters the wait.
    EXPECT_EQ(w.call("lock_status", Json::object()).value["waitSeconds"], step.wait_after);
  }
}

// The session must end in memory even when the store refuses the deletes, so both runs expect the
// same answer and the same flags. They differ in the log alone.
TEST(PinCommands, ForgettingThePinEndsTheSessionButKeepsTheServer) {
  for (const bool store_refuses : {false, true}) {
    SCOPED_TRACE(store_refuses ? "a store refusing deletes" : "a working store");
    World w;
    // "on file" is no valid verifier, which does not matter, because this command checks no PIN.
    // server_url is stored to show that it is left alone.
    for (const char* key : {"app_pin", "access_token", "refresh_token", "server_url"}) w.store.put(kId, key, "on file");
    set_server_url(w.state, "https://vantrelle.com");
    set_access_token(w.state, "a1");
    set_refresh_token(w.state, "r1");
    w.state.lock.hasPin = true;
    w.state.lock.locked = true;
    // The count and the wait begin above zero, so that the checks below can see them being reset.
    w.state.lock.wrong_tries.write(4);
    w.state.lock.wait_until.write(w.clock.wall_ms() + 15000);
    if (store_refuses) w.store.refuse(Op::remove);

    ::testing::internal::CaptureStderr();
    const auto answer = w.call("forget_pin_and_session", Json::object());
    credentials_sequence().flush();
    const auto log = lines_of(::testing::internal::GetCapturedStderr());

    EXPECT_TRUE(answer.resolved);
    EXPECT_EQ(answer.value, nullptr);
    std::vector<std::string> deleted;
    for (const auto& call : w.store.calls_of(Op::remove)) deleted.push_back(call.key);
    // Compares the order too: the PIN goes first, then the two tokens. A refused delete does not
    // stop the ones after it.
    EXPECT_EQ(deleted, (std::vector<std::string>{"app_pin", "access_token", "refresh_token"}));
    EXPECT_EQ(w.store.entry(kId, "server_url"), "on file");
    EXPECT_EQ(get_server_url(w.state), "https://vantrelle.com");
    EXPECT_EQ(get_access_token(w.state), std::nullopt);
    EXPECT_EQ(get_refresh_token(w.state), std::nullopt);
    EXPECT_FALSE(w.state.lock.hasPin);
    EXPECT_FALSE(w.state.lock.locked);
    EXPECT_EQ(w.state.lock.wrong_tries.read(), 0u);
    EXPECT_EQ(w.state.lock.wait_until.read(), 0u);
    // Activity is set to the present, so the unlocked program starts with no idle time behind it.
    EXPECT_EQ(w.state.lock.last_activity.read(), w.clock.wall_ms());
    EXPECT_TRUE(w.app.events().empty());
    // One line for each of the three refused deletes.
    EXPECT_EQ(log.size(), store_refuses ? 3u : 0u);
  }
}

TEST(PinCommands, TheStatusTellsTheSignInTheSettingAndTheWait) {
  World w;
  Settings settings;
  // 0 differs from the default of 15, so the status must have read the setting.
  settings.lockAfterMinutes = 0;
  set_settings(w.state, settings);
  // Compares the whole object, so an added, missing or renamed field fails here.
  EXPECT_EQ(w.call("lock_status", Json::object()).value,
            Json::parse(R"({"locked":false,"hasPin":false,"storeWorks":true,"signedIn":false,"lockAfterMinutes":0,)"
                        R"("waitSeconds":0})"));
  set_access_token(w.state, "");
  EXPECT_EQ(w.call("lock_status", Json::object()).value["signedIn"], false) << "an empty token is no sign-in";
  set_access_token(w.state, "a1");
  // 4,001 ms rounds up to the 5 seconds expected below.
  w.state.lock.wait_until.write(w.clock.wall_ms() + 4001);
  const auto status = w.call("lock_status", Json::object()).value;
  EXPECT_EQ(status["signedIn"], true);
  EXPECT_EQ(status["waitSeconds"], 5);
}

TEST(PinCommands, ActivityIsNotedAtTheClocksTime) {
  World w;
  // Time moves first, so that a mark made when the World was built could not pass for the new one.
  w.clock.advance(90s);
  const auto answer = w.call("note_activity", Json::object());
  EXPECT_TRUE(answer.resolved);
  EXPECT_EQ(answer.value, nullptr);
  EXPECT_EQ(w.state.lock.last_activity.read(), w.clock.wall_ms());
}

// The setup step reads the PIN state off the main thread; until the store answers, the
// guarded commands must see a locked program, as they would if the read were instant.
TEST(PinCommands, TheProgramCountsAsLockedUntilTheStoreHasAnswered) {
  // locked_after stands for both the locked flag and hasPin, which end up equal in these rows.
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    bool refuse_read;
    bool locked_after;
    std::vector<std::string> log;
  };
  // The presence of an entry decides, not its content: even an empty value means that a PIN is
  // set. A refused read ends like an absent entry, unlocked and without a PIN, but leaves a log
  // line.
  const Case cases[] = {
      {"a verifier stored: starts locked", stored_verifier("2468"), false, true, {}},
      {"anything stored counts", "not a verifier", false, true, {}},
      {"an empty value counts", "", false, true, {}},
      {"nothing stored", std::nullopt, false, false, {}},
      {"the store does not answer", stored_verifier("2468"), true, false, {refused("read", "app_pin")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    if (c.stored) w.store.put(kId, "app_pin", *c.stored);
    if (c.refuse_read) w.store.refuse(Op::read);
    w.clock.advance(1h);
    // Must come before setup_pin_state, or the read could finish before the test looks at the
    // flag.
    w.store.hold_next_call();

    ::testing::internal::CaptureStderr();
    setup_pin_state(w.state);
    // Once this returns, the read has begun and is stuck in the store, so the next check looks at
    // exactly the time in between.
    w.store.await_held();
    EXPECT_TRUE(w.state.lock.locked) << "unlocked while the read is on its way";

    w.store.release();
    // Follows the release, since a flush could not finish while the read is held. After it the
    // flags have their final values.
    credentials_sequence().flush();
    EXPECT_EQ(lines_of(::testing::internal::GetCapturedStderr()), c.log);
    EXPECT_EQ(w.state.lock.locked.load(), c.locked_after);
    EXPECT_EQ(w.state.lock.hasPin.load(), c.locked_after);
    EXPECT_EQ(w.state.lock.last_activity.read(), w.clock.wall_ms());
  }
}

// The answers of the calls are not checked; the calls serve to bring many PINs past the places
// that write to the log, in both successful and refused operations.
TEST(PinCommands, NoPinCurrentOrVerifierReachesStandardError) {
  World w;
  const std::string verifier = stored_verifier("97531864");
  // Parsed so that the hex forms of the salt and the hash can be searched for separately, in case
  // one of them is logged alone.
  const auto read = read_verifier(verifier);
  ASSERT_TRUE(read);
  w.store.put(kId, "app_pin", verifier);
  w.state.lock.hasPin = true;

  ::testing::internal::CaptureStderr();
  w.call("set_app_pin", {{"pin", "86420975"}, {"current", "13572468"}});  // a wrong current
  w.call("set_app_pin", {{"pin", "86420975"}, {"current", "97531864"}});
  // Taken right after the change that wrote it, because forget_pin_and_session deletes the entry
  // later on.
  const std::string second = w.store.entry(kId, "app_pin").value_or("");
  w.call("set_app_pin", {{"pin", 42424242}});                           // refused by the decoder
  w.call("set_app_pin", {{"pin", "8642x975"}});                         // refused by the rules
  w.store.refuse(Op::write);
  w.call("set_app_pin", {{"pin", "77553311"}, {"current", "86420975"}});
  // The refused writes stay in force, so from here on the store refuses both reads and writes.
  w.store.refuse(Op::read);
  w.call("clear_app_pin", {{"current", "86420975"}});
  w.call("unlock_app", {{"pin", "66442200"}});
  w.call("lock_app", Json::object());
  w.call("forget_pin_and_session", Json::object());
  credentials_sequence().flush();
  const std::string log = ::testing::internal::GetCapturedStderr();

  // Without this check the search below would also succeed on a log that was never captured.
  EXPECT_FALSE(log.empty()) << "the refusals above are logged";
  // 42424242 was sent as a number, and the decoder's rejection quotes such a value to the page. It
  // must still stay out of the log.
  for (const std::string& secret : std::vector<std::string>{"97531864", "86420975", "13572468", "42424242", "8642x975", "77553311",
                                   "66442200", verifier, second, to_hex(read->salt), to_hex(read->hash)}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in:\n" << log;
  }
}

}  // namespace
}  // namespace pommeray::app
