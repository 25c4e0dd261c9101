/*
 * Follows the sign-in values through the three places that hold them: entries in the secret store,
 * copies in AppState, and the page, which reaches them by dispatched commands. The tests are
 * mostly tables whose cases each build a fresh store, clock and state. Store work runs on the
 * credentials sequence, so a test flushes it, waits for replies or uses run_and_wait before it
 * looks at the results. The remembered app identifier outlives a case: it names the store entries
 * and separates release from development behaviour, so each case sets it anew.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <map>

#include "app/credentials.h"
#include "app/dispatch.h"
#include "base/fakes/fake_clock.h"
#include "platform/fakes/fake_secret_store.h"
#include "platform/fakes/fake_app.h"
#include "platform/fakes/fake_reply.h"
#include "tests/support/lines.h"

namespace pommeray::app {
namespace {

using base::fakes::FakeClock;
using namespace std::chrono_literals;

using platform::fakes::FakeSecretStore;
using Op = FakeSecretStore::Op;

// The identifier is the service name of the store entries, so the two builds keep separate
// sign-ins; the second one also switches on the development address.
constexpr const char* kRelease = "com.pommeray.desktop";
constexpr const char* kDev = "com.pommeray.desktop.dev";
constexpr const char* kAll = "";  // refuse an operation for every key

using pommeray::testing::lines_of;

// The whole log line as expected, with the refusal text taken from the fake so that the two cannot
// drift apart.
std::string refused_read(const char* key) {
  return std::string("[credentials] could not read '") + key + "': " + FakeSecretStore::kRefusal;
}
std::string refused_write(const char* key) {
  return std::string("[credentials] could not store '") + key + "': " + FakeSecretStore::kRefusal;
}

using Texts = std::map<std::string, std::optional<std::string>>;

std::optional<std::string> held_copy(const AppState& state, const std::string& key) {
  if (key == "server_url") return get_server_url(state);
  if (key == "access_token") return get_access_token(state);
  if (key == "refresh_token") return get_refresh_token(state);
  // An unlisted key has to fail loudly: a bare nullopt would pass as the expected value for a copy
  // that is not set.
  ADD_FAILURE() << "no copy for " << key;
  return std::nullopt;
}

// Each case builds its own store and state; the fixture keeps the environment as it was.
class CredentialsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string first, because the pointer from getenv may not survive the unsetenv
    // that follows. No value means the variable was not set, which is different from set and
    // empty.
    if (const char* saved = std::getenv(kDevServerUrlVariable)) saved_env_ = saved;
    ::unsetenv(kDevServerUrlVariable);
  }
  void TearDown() override {
    if (saved_env_) {
      ::setenv(kDevServerUrlVariable, saved_env_->c_str(), 1);
    } else {
      ::unsetenv(kDevServerUrlVariable);
    }
  }

  platform::fakes::FakeApp app;
  std::optional<std::string> saved_env_;
};

TEST_F(CredentialsTest, SetupReadsTheSignInAndGoesOnWhenTheStoreRefuses) {
  struct Case {
    const char* name;
    const char* identifier;
    // Each value must be present, as the loop dereferences it; nullopt has a meaning only in
    // copies, where it says that nothing is held.
    Texts stored;
    bool refuse_reads;
    Texts copies;
    std::vector<std::string> log;
  };
  // Log lines are compared in order. A development build reads server_url twice, once to see
  // whether an address is on file and once to load it, hence two refusals for that key in the last
  // case where a release build logs one.
  const Case cases[] = {
      {"a store refusing every read",
       kRelease,
       {{"server_url", "https://vantrelle.com"}, {"access_token", "a1"}},
       true,
       {{"server_url", std::nullopt}, {"access_token", std::nullopt}, {"refresh_token", std::nullopt}},
       {refused_read("server_url"), refused_read("access_token"), refused_read("refresh_token")}},
      {"a stored sign-in, on a retired server",
       kRelease,
       {{"server_url", "https://pommeray.com/"}, {"access_token", "a1"}, {"refresh_token", "r1"}},
       false,
       {{"server_url", "https://vantrelle.com"}, {"access_token", "a1"}, {"refresh_token", "r1"}},
       {}},
      {"nothing stored",
       kRelease,
       {},
       false,
       {{"server_url", std::nullopt}, {"access_token", std::nullopt}, {"refresh_token", std::nullopt}},
       {}},
      {"development build, nothing stored: the stand-in's address",
       kDev,
       {},
       false,
       {{"server_url", "http://127.0.0.1:6231"}, {"access_token", std::nullopt}},
       {}},
      // The development address stays in use although the store refused to read it back.
      {"development build, a store refusing every read",
       kDev,
       {},
       true,
       {{"server_url", "http://127.0.0.1:6231"}, {"access_token", std::nullopt}, {"refresh_token", std::nullopt}},
       {refused_read("server_url"), refused_read("server_url"), refused_read("access_token"),
        refused_read("refresh_token")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSecretStore fresh;
    ScopedSecretStore use(fresh);
    FakeClock fresh_clock;
    AppState fresh_state(platform::HttpClient::build(), fresh_clock);
    for (const auto& [key, value] : c.stored) fresh.put(c.identifier, key, *value);
    if (c.refuse_reads) fresh.refuse(Op::read);

    ::testing::internal::CaptureStderr();
    setup_credentials(fresh_state, c.identifier);
    // The reads are queued by setup, so the sequence must be empty before the capture ends or
    // their log lines would be missed.
    credentials_sequence().flush();
    EXPECT_EQ(lines_of(::testing::internal::GetCapturedStderr()), c.log);

    EXPECT_EQ(app_identifier(), c.identifier);
    for (const auto& [key, value] : c.copies) EXPECT_EQ(held_copy(fresh_state, key), value) << key;
    // Every call went to the entries named after the identifier.
    for (const auto& call : fresh.calls()) EXPECT_EQ(call.service, c.identifier);
  }
}

TEST_F(CredentialsTest, TheCommandsKeepCopiesAndStoreInStep) {
  struct Case {
    const char* name;
    const char* command;
    const char* args;
    Texts stored;                 // before
    Texts copies_before;
    std::vector<std::pair<Op, const char*>> refusals;
    bool expired_before;
    // Whether the reply resolves; answer then holds the value, otherwise the error text.
    bool resolved;
    Json answer;
    // Only the keys listed here are compared. nullopt demands that there be no entry, while an
    // empty string demands an entry that is empty.
    Texts entries_after;
    Texts copies_after;
    bool expired_after;
    std::vector<std::string> log;
  };
  // The copy and the entry may part when the store refuses. Saving r2 over r1 with the write
  // refused resolves with false, keeps r1 on file and holds r2 in memory; deleting with the
  // removal refused clears the copy but rejects, since the entry is still there. Loading replaces
  // copies on a working store, even by nothing, but leaves them alone where a read was refused.
  const Case cases[] = {
      {"the PIN verifier is out of reach", "save_credential", R"({"key":"app_pin","value":"{}"})",
       {{"app_pin", "kept"}}, {}, {}, false,
       false, "Unknown credential 'app_pin'.", {{"app_pin", "kept"}}, {}, false, {}},
      {"so is the probe entry", "save_credential", R"({"key":"availability-probe","value":"x"})",
       {}, {}, {}, false,
       false, "Unknown credential 'availability-probe'.", {{"availability-probe", std::nullopt}}, {}, false, {}},
      {"and deleting the PIN verifier", "delete_credential", R"({"key":"app_pin"})",
       {{"app_pin", "kept"}}, {}, {}, false,
       false, "Unknown credential 'app_pin'.", {{"app_pin", "kept"}}, {}, false, {}},
      {"an empty access token leaves the run-out flag", "save_credential", R"({"key":"access_token","value":""})",
       {}, {}, {}, true,
       true, true, {{"access_token", ""}}, {{"access_token", ""}}, true, {}},
      {"a new access token clears it", "save_credential", R"({"key":"access_token","value":"a2"})",
       {{"access_token", "a1"}}, {{"access_token", "a1"}}, {}, true,
       true, true, {{"access_token", "a2"}}, {{"access_token", "a2"}}, false, {}},
      {"a retired server with one slash", "save_credential",
       R"({"key":"server_url","value":"https://marlowin.com/"})",
       {}, {}, {}, false,
       true, true, {{"server_url", "https://vantrelle.com"}}, {{"server_url", "https://vantrelle.com"}}, false,
       {}},
      {"a retired server with two slashes", "save_credential",
       R"({"key":"server_url","value":"https://marlowin.com//"})",
       {}, {}, {}, false,
       true, true, {{"server_url", "https://marlowin.com//"}}, {{"server_url", "https://marlowin.com//"}},
       false, {}},
      {"a refused write: false, the copy holds the value", "save_credential",
       R"({"key":"refresh_token","value":"r2"})",
       {{"refresh_token", "r1"}}, {{"refresh_token", "r1"}}, {{Op::write, "refresh_token"}}, false,
       true, false, {{"refresh_token", "r1"}}, {{"refresh_token", "r2"}}, false, {refused_write("refresh_token")}},
      {"a delete the store refused: the sign-out says so", "delete_credential", R"({"key":"refresh_token"})",
       {{"refresh_token", "r1"}}, {{"refresh_token", "r1"}}, {{Op::remove, "refresh_token"}}, false,
       false, std::string(kSignInNotForgotten), {{"refresh_token", "r1"}}, {{"refresh_token", std::nullopt}}, false,
       {"[credentials] could not delete 'refresh_token': " + std::string(FakeSecretStore::kRefusal)}},
      {"deleting a key without an entry", "delete_credential", R"({"key":"access_token"})",
       {}, {{"access_token", "a1"}}, {}, false,
       true, nullptr, {{"access_token", std::nullopt}}, {{"access_token", std::nullopt}}, false, {}},
      {"deleting keeps the other keys", "delete_credential", R"({"key":"refresh_token"})",
       {{"refresh_token", "r1"}, {"server_url", "https://vantrelle.com"}},
       {{"refresh_token", "r1"}, {"server_url", "https://vantrelle.com"}}, {}, false,
       true, nullptr, {{"refresh_token", std::nullopt}, {"server_url", "https://vantrelle.com"}},
       {{"refresh_token", std::nullopt}, {"server_url", "https://vantrelle.com"}}, false, {}},
      {"loading: the probe entry never exists on a working store", "load_credentials", "{}",
       {{"server_url", "https://vantrelle.com"}, {"access_token", "a1"}}, {{"refresh_token", "stale"}}, {}, false,
       true, Json::parse(R"({"serverUrl":"https://vantrelle.com","accessToken":"a1","refreshToken":null,"available":true})"),
       {}, {{"server_url", "https://vantrelle.com"}, {"access_token", "a1"}, {"refresh_token", std::nullopt}},
       false, {}},
      {"loading from a refusing store keeps the copies", "load_credentials", "{}",
       {{"access_token", "on file"}}, {{"access_token", "a1"}, {"refresh_token", "r1"}}, {{Op::read, kAll}}, false,
       true, Json::parse(R"({"serverUrl":null,"accessToken":"a1","refreshToken":"r1","available":false})"),
       {}, {{"access_token", "a1"}, {"refresh_token", "r1"}}, false,
       {refused_read("server_url"), refused_read("access_token"), refused_read("refresh_token")}},
      {"loading: a retired server is rewritten", "load_credentials", "{}",
       {{"server_url", "https://pommeray.com"}}, {}, {}, false,
       true, Json::parse(R"({"serverUrl":"https://vantrelle.com","accessToken":null,"refreshToken":null,"available":true})"),
       {{"server_url", "https://vantrelle.com"}}, {{"server_url", "https://vantrelle.com"}}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSecretStore fresh;
    ScopedSecretStore use(fresh);
    FakeClock fresh_clock;
    AppState fresh_state(platform::HttpClient::build(), fresh_clock);
    // An earlier case or test may have left the development identifier behind, and the commands
    // look up entries under whatever is remembered.
    remember_app_identifier(kRelease);
    for (const auto& [key, value] : c.stored) fresh.put(kRelease, key, *value);
    for (const auto& [key, value] : c.copies_before) {
      if (key == "server_url") set_server_url(fresh_state, value);
      if (key == "access_token") set_access_token(fresh_state, value);
      if (key == "refresh_token") set_refresh_token(fresh_state, value);
    }
    for (const auto& [op, key] : c.refusals) fresh.refuse(op, key);
    fresh_state.alerts.sessionExpired = c.expired_before;
    // The opposite of what loading is to find, so that the flag is seen to change.
    fresh_state.lock.storeWorks = !(c.answer.is_object() && c.answer["available"].get<bool>());

    ::testing::internal::CaptureStderr();
    auto reply = std::make_shared<platform::fakes::FakeReply>();
    ASSERT_TRUE(dispatch_command(app, fresh_state, platform::fakes::invocation(c.command, Json::parse(c.args), reply)));
    const auto answer = reply->wait();
    // The flush comes after the reply and before the capture ends, so that work left on the
    // sequence has logged what it has to.
    credentials_sequence().flush();
    const auto log = lines_of(::testing::internal::GetCapturedStderr());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->resolved, c.resolved);
    EXPECT_EQ(answer->value, c.answer);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(fresh_state.alerts.sessionExpired.load(), c.expired_after);
    for (const auto& [key, value] : c.entries_after) EXPECT_EQ(fresh.entry(kRelease, key), value) << "entry " << key;
    for (const auto& [key, value] : c.copies_after) EXPECT_EQ(held_copy(fresh_state, key), value) << "copy " << key;
    if (std::string_view(c.command) == "load_credentials") {
      EXPECT_EQ(fresh_state.lock.storeWorks.load(), c.answer["available"].get<bool>());
    }
    // A rejection with no refusal set up means the key itself was turned down, and that has to
    // happen before anything is written or removed. A rejected delete with a refusing store is
    // left out, since there the removal was tried.
    if (!c.resolved && c.refusals.empty()) {
      EXPECT_TRUE(fresh.calls_of(Op::write).empty() && fresh.calls_of(Op::remove).empty());
    }
  }
}

TEST_F(CredentialsTest, AHangingStoreHoldsNoCallerAndTheOrderIsKept) {
  FakeSecretStore fresh;
  ScopedSecretStore use(fresh);
  FakeClock fresh_clock;
  AppState fresh_state(platform::HttpClient::build(), fresh_clock);
  remember_app_identifier(kRelease);
  fresh.put(kRelease, "access_token", "a1");
  // Stops the next store call until release(), which is the first load's; the two later commands
  // queue up behind it.
  fresh.hold_next_call();

  // The caller is the page's (main) thread: each dispatch returns at once although the store hangs.
  std::vector<std::shared_ptr<platform::fakes::FakeReply>> replies;
  const std::pair<const char*, const char*> calls[] = {
      {"load_credentials", "{}"},
      {"save_credential", R"({"key":"access_token","value":"a2"})"},
      {"load_credentials", "{}"},
  };
  // Dispatched from a thread of its own so that a command that blocks shows as a timeout instead
  // of hanging the test. replies is filled there and read here only once the future is ready.
  auto dispatched = std::async(std::launch::async, [&] {
    for (const auto& [command, args] : calls) {
      replies.push_back(std::make_shared<platform::fakes::FakeReply>());
      dispatch_command(app, fresh_state, platform::fakes::invocation(command, Json::parse(args), replies.back()));
    }
  });
  const bool returned = dispatched.wait_for(10s) == std::future_status::ready;
  // The future of std::async waits in its destructor, so the store must be released before the
  // assertion below leaves the function, or the failing test would never end.
  if (!returned) fresh.release();
  ASSERT_TRUE(returned) << "a command waited for the store";
  // Only when the first call has truly reached the store do the zero counts mean something:
  // nothing is answered early, not even the save.
  fresh.await_held();
  for (const auto& reply : replies) EXPECT_EQ(reply->count(), 0u);

  fresh.release();
  // The first load was queued ahead of the save and must still report a1, though the save was
  // dispatched before the store answered.
  const auto first = replies[0]->wait();
  const auto saved = replies[1]->wait();
  const auto second = replies[2]->wait();
  ASSERT_TRUE(first && saved && second);
  EXPECT_EQ(first->value["accessToken"], "a1");
  EXPECT_EQ(saved->value, true);
  EXPECT_EQ(second->value["accessToken"], "a2") << "the load after a save sees the save";
}

TEST_F(CredentialsTest, RetiredServersBecomeTheProductsOwn) {
  struct Case {
    const char* name;
    const char* identifier;
    std::string address;
    bool refuse_write;
    // The address to go on using. The field stored is what the rewrite left on file, with nullopt
    // for no write, as each store starts empty.
    std::string result;
    std::optional<std::string> stored;
  };
  // An address matches a retired origin exactly or with one trailing slash; a second slash,
  // another letter case or a path makes it a different address. When the rewrite cannot be stored,
  // the old address is returned, so that the address in use and the one on file do not disagree.
  const Case cases[] = {
      {"first retired origin", kRelease, "https://pommeray.com", false, "https://vantrelle.com",
       "https://vantrelle.com"},
      {"second, with its slash", kRelease, "https://marlowin.com/", false, "https://vantrelle.com",
       "https://vantrelle.com"},
      {"two slashes are no match", kRelease, "https://pommeray.com//", false, "https://pommeray.com//",
       std::nullopt},
      {"letter case counts", kRelease, "https://App.Pommeray.com", false, "https://App.Pommeray.com", std::nullopt},
      {"a path is no match", kRelease, "https://pommeray.com/api", false, "https://pommeray.com/api",
       std::nullopt},
      {"the product's own keeps its slash", kRelease, "https://vantrelle.com/", false,
       "https://vantrelle.com/", std::nullopt},
      {"empty", kRelease, "", false, "", std::nullopt},
      {"the rewrite not on file: the old one stays in use", kRelease, "https://pommeray.com", true,
       "https://pommeray.com", std::nullopt},
      {"development builds keep every address", kDev, "https://pommeray.com", false, "https://pommeray.com",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSecretStore fresh;
    ScopedSecretStore use(fresh);
    remember_app_identifier(c.identifier);
    if (c.refuse_write) fresh.refuse(Op::write);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(credentials_sequence().run_and_wait([&] { return migrate_server_url(c.address); }), c.result);
    const auto log = lines_of(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(fresh.entry(c.identifier, "server_url"), c.stored);
    EXPECT_EQ(log.size(), c.refuse_write ? 1u : 0u);
  }
}

TEST_F(CredentialsTest, DevelopmentBuildsTakeTheAddressFromTheEnvironmentOrTheStandIn) {
  struct Case {
    const char* name;
    const char* identifier;
    // nullopt unsets the variable, whereas an empty string sets it to nothing; with no address
    // stored, both end up with the default one.
    std::optional<std::string> variable;
    std::optional<std::string> stored;
    bool refuse_reads;
    std::optional<std::string> entry;  // server_url afterwards
    // Filled only when the function puts an address in place. An address it leaves alone gives
    // nullopt here, as loading the entry into the copy is not part of this call.
    std::optional<std::string> copy;
  };
  const std::optional<std::string> none;
  const std::string stand_in = "http://127.0.0.1:6231";
  // The value is trimmed of white space, Unicode kinds included, and of its trailing slashes: two
  // spaces, the address, two slashes and two spaces leave the bare address. Without a lower-case
  // http or https scheme, or when it is not UTF-8, it counts as unset, and then a stored address
  // wins over the default, even an empty one. A stored address that cannot be read counts as
  // absent and is overwritten.
  const Case cases[] = {
      {"unset, nothing stored", kDev, none, none, false, stand_in, stand_in},
      {"white space and two slashes", kDev, "  https://dev.example.test//  ", none, false, "https://dev.example.test",
       "https://dev.example.test"},
      {"Unicode white space", kDev, "\t\u00a0http://10.0.0.5:8080/\u3000", none, false, "http://10.0.0.5:8080",
       "http://10.0.0.5:8080"},
      {"set, replaces what is stored", kDev, "http://10.0.0.5:8080", "https://vantrelle.com", false,
       "http://10.0.0.5:8080", "http://10.0.0.5:8080"},
      {"no scheme, an address stored: nothing changes", kDev, "dev.example.test", "https://kept.example.test", false,
       "https://kept.example.test", none},
      {"no scheme, nothing stored", kDev, "dev.example.test", none, false, stand_in, stand_in},
      {"another scheme", kDev, "ftp://dev.example.test", none, false, stand_in, stand_in},
      {"the scheme in capitals", kDev, "HTTPS://dev.example.test", none, false, stand_in, stand_in},
      {"empty", kDev, "", none, false, stand_in, stand_in},
      {"not UTF-8", kDev, "https://dev.example.test/\xff", none, false, stand_in, stand_in},
      {"the stored address unreadable", kDev, none, "https://kept.example.test", true, stand_in, stand_in},
      {"an empty address stored counts as stored", kDev, none, "", false, "", none},
      {"release builds ignore the variable", kRelease, "https://dev.example.test", none, false, none, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSecretStore fresh;
    ScopedSecretStore use(fresh);
    FakeClock fresh_clock;
    AppState fresh_state(platform::HttpClient::build(), fresh_clock);
    remember_app_identifier(c.identifier);
    if (c.stored) fresh.put(c.identifier, "server_url", *c.stored);
    if (c.refuse_reads) fresh.refuse(Op::read);
    if (c.variable) {
      ::setenv(kDevServerUrlVariable, c.variable->c_str(), 1);
    } else {
      ::unsetenv(kDevServerUrlVariable);
    }
    ::testing::internal::CaptureStderr();
    credentials_sequence().run_and_wait([&] { apply_dev_server_url(fresh_state, c.identifier); });
    (void)::testing::internal::GetCapturedStderr();
    // entry() works even while reads are refused and is not counted among the calls, so it can
    // check the unreadable case and leave the release check below undisturbed.
    EXPECT_EQ(fresh.entry(c.identifier, "server_url"), c.entry);
    EXPECT_EQ(get_server_url(fresh_state), c.copy);
    if (std::string_view(c.identifier) == kRelease) {
      EXPECT_TRUE(fresh.calls().empty()) << "release builds do not even look";
    }
  }
}

}  // namespace
}  // namespace pommeray::app
