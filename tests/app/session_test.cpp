/*
 * Runs session renewal and the ending of an expired session against a real HTTP server on
 * loopback, with fakes for the secret store, the clock, the app and the notifier. Each test
 * compares places that have to agree: the result returned, the tokens held in AppState and,
 * mostly, the store's entries and the events or notices sent out. The table tests build a new
 * store and state for every row, while the server or the list of notices is shared by the rows and
 * has to be reset or counted from a starting point. The two tests with threads stop one side at a
 * known point, start the other, and only then let the first go on.
 */
#include <httplib.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <future>
#include <optional>
#include <thread>

#include "alerts/results.h"
#include "app/credentials.h"
#include "app/dispatch.h"
#include "base/fakes/fake_clock.h"
#include "app/session.h"
#include "platform/fakes/fake_secret_store.h"
#include "platform/fakes/fake_app.h"
#include "platform/fakes/fake_reply.h"
#include "tests/support/loopback_server.h"
#include "tests/support/lines.h"

namespace pommeray::app {
namespace {

using base::fakes::FakeClock;

using platform::fakes::FakeSecretStore;
using Op = FakeSecretStore::Op;
using namespace std::chrono_literals;

constexpr const char* kService = "com.pommeray.desktop";

using pommeray::testing::lines_of;

// Gives a port on which nothing listens: the socket is bound to learn a free number, never put
// into listening, and closed again. A connection to it is then refused, provided that no other
// process takes the port in between.
int closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The socket API wants network byte order. The port stays 0 from the initialiser, which asks the
  // kernel to pick a free one.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // getsockname reads this as the size of the buffer and overwrites it with the length used, so it
  // has to be a variable that is set before the call.
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A copy of what a request held, because the request object does not outlive the handler call.
struct Seen {
  std::string path;
  httplib::Headers headers;
  std::string body;
};

// The renewal endpoint on loopback: answers as told, cuts an answer off, or holds it until
// released.
class RenewalServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    // Announces 100'000 bytes and stops after the first 15, so the client sees a success status
    // and then a broken body. The body field is not used then.
    bool cut_off = false;
    // Keeps the handler waiting until release(), or for 10 seconds at most.
    bool hold = false;
  };

  RenewalServer() {
    // The handler runs on a thread of the server, so what it shares with the test is guarded by
    // mutex_.
    server_.Post("/api/v1/auth/refresh", [this](const httplib::Request& req, httplib::Response& res) {
      Answer answer;
      {
        std::unique_lock lock(mutex_);
        // Recorded before the wait below, so that await_requests() can return while the answer is
        // still being held.
        seen_.push_back({req.path, req.headers, req.body});
        cv_.notify_all();
        // Copied under the lock: a later answer() does not alter a request already in progress.
        answer = answer_;
        // The wait gives up the mutex, which lets the test call seen(), await_requests() and
        // release() meanwhile. The time limit lets the handler end even if the test fails before
        // releasing it. released_ is not reset, so after release() a further hold passes straight
        // through.
        if (answer.hold) cv_.wait_for(lock, 10s, [&] { return released_; });
      }
      res.status = answer.status;
      if (answer.cut_off) {
        res.set_content_provider(100'000, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
          sink.write(R"({"accessToken":)", 15);
          return false;  // the connection breaks off here
        });
      } else {
        res.set_content(answer.body, "application/json");
      }
    });
    listener_.emplace(server_);
  }

  ~RenewalServer() {
    // A handler may still be held, and should not have to sit out its time limit.
    release();
    listener_.reset();  // before the members its handlers use
  }

  void answer(Answer answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    cv_.notify_all();
  }
  // Counts from the server's construction, not from the previous call. Returns false when the n-th
  // request has not come within 10 seconds.
  bool await_requests(std::size_t n) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, 10s, [&] { return seen_.size() >= n; });
  }

  std::string address() const { return listener_->origin(); }
  // Returns a copy, since a handler may add to the list while the test reads it.
  std::vector<Seen> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  httplib::Server server_;
  // Optional so that it can be started after the route is registered and ended by hand first.
  // Members are destroyed in reverse order, so without the reset in the destructor the mutex and
  // the lists below would go before it.
  std::optional<pommeray::testing::LoopbackListener> listener_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  Answer answer_;
  bool released_ = false;
  std::vector<Seen> seen_;
};

struct Notice {
  std::string title;
  std::string body;
};

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    remember_app_identifier(kService);
    // Records the notice first and then reports notice_failure: nullopt for a notice that was
    // shown, a text for the reason why it was not. A failed notice is therefore counted too. The
    // lock is there because the caller may be on another thread.
    set_session_notifier([this](platform::AppHandle&, std::string_view title, std::string_view body)
                             -> std::optional<std::string> {
      std::lock_guard lock(notices_mutex);
      notices.push_back({std::string(title), std::string(body)});
      return notice_failure;
    });
  }
  // The notifier captures this fixture, so it has to be taken out before the fixture is destroyed.
  void TearDown() override { set_session_notifier(nullptr); }

  // Signed in with a1 / r1, on file as well.
  void sign_in() {
    for (auto [key, value] : {std::pair{"access_token", "a1"}, std::pair{"refresh_token", "r1"}}) {
      store.put(kService, key, value);
    }
    set_access_token(state, "a1");
    set_refresh_token(state, "r1");
  }

  RenewalServer server;
  FakeSecretStore store;
  // Declared after store, so that it is destroyed before the store it was given.
  ScopedSecretStore use_fake{store};
  platform::fakes::FakeApp app;
  FakeClock clock;
  AppState state{platform::HttpClient::build(), clock};
  std::mutex notices_mutex;
  std::vector<Notice> notices;
  std::optional<std::string> notice_failure;
};

TEST_F(SessionTest, RenewSessionOutcomes) {
  // One value for each alternative of RenewalOutcome that the switch below looks for.
  enum class Kind { renewed, no_refresh_token, refused, failed };
  struct Case {
    const char* name;
    std::optional<std::string> refresh_before;  // the copy; the store holds a1 / r1
    RenewalServer::Answer answer;
    // Sends the renewal to a closed port; answer plays no part then.
    bool unreachable;
    std::vector<std::pair<Op, const char*>> refusals;
    Kind kind;
    std::string sentence;  // Failed: the sentence, or its beginning when it ends in "…"
    // What has to be on file afterwards, none meaning no entry. The two failing writes differ:
    // without r2 on file both entries go, because a2 beside the old r1 would be half a renewal.
    // Without a2 the old a1 stays beside r2, and the session can be picked up from r2.
    std::optional<std::string> access_entry, refresh_entry;
    // The lines expected on stderr, in order; an empty list means that nothing may be logged.
    std::vector<std::string> log;
  };
  // Shared by the rows where the status is 200 but the body is not exactly two non-empty strings,
  // for instance a refresh token of 7 or an array of three.
  const std::string not_a_sign_in = "The server sent back something other than a sign-in when asked to renew one.";
  const std::optional<std::string> none;
  const Case cases[] = {
      {"no refresh token", none, {}, false, {}, Kind::no_refresh_token, "", "a1", "r1", {}},
      {"an empty refresh token", "", {}, false, {}, Kind::no_refresh_token, "", "a1", "r1", {}},
      {"renewed", "r1", {200, R"({"accessToken":"a2","refreshToken":"r2","user":{"id":7}})"}, false, {},
       Kind::renewed, "", "a2", "r2", {}},
      {"renewed, as a pair of strings", "r1", {200, R"(["a2","r2"])"}, false, {}, Kind::renewed, "", "a2", "r2", {}},
      {"refused", "r1", {401, R"({"message":"expired"})"}, false, {}, Kind::refused, "", "a1", "r1", {}},
      {"unreachable", "r1", {}, true, {}, Kind::failed, "Could not reach {server} to renew the sign-in: …", "a1", "r1",
       {}},
      {"cut off mid-answer", "r1", {200, "", true}, false, {}, Kind::failed, "The renewal was cut off mid-answer: …",
       "a1", "r1", {}},
      {"a 503", "r1", {503, "busy"}, false, {}, Kind::failed,
       "The server answered 503 Service Unavailable when asked to renew the sign-in.", "a1", "r1", {}},
      {"a 599", "r1", {599, ""}, false, {}, Kind::failed,
       "The server answered 599 <unknown status code> when asked to renew the sign-in.", "a1", "r1", {}},
      {"an empty refresh token in the answer", "r1", {200, R"({"accessToken":"a2","refreshToken":""})"}, false, {},
       Kind::failed, not_a_sign_in, "a1", "r1", {}},
      {"only one token", "r1", {200, R"({"accessToken":"a2"})"}, false, {}, Kind::failed, not_a_sign_in, "a1", "r1",
       {}},
      {"a token that is no string", "r1", {200, R"({"accessToken":"a2","refreshToken":7})"}, false, {}, Kind::failed,
       not_a_sign_in, "a1", "r1", {}},
      {"three strings", "r1", {200, R"(["a2","r2","x"])"}, false, {}, Kind::failed, not_a_sign_in, "a1", "r1", {}},
      {"no JSON", "r1", {200, "<html>signed in</html>"}, false, {}, Kind::failed, not_a_sign_in, "a1", "r1", {}},
      {"the refresh-token write fails: nothing half-renewed stays on file", "r1",
       {200, R"({"accessToken":"a2","refreshToken":"r2"})"}, false, {{Op::write, "refresh_token"}}, Kind::renewed, "",
       none, none,
       {"[credentials] could not store 'refresh_token': the store did not answer",
        "[alerts] the renewed sign-in could not be saved on this computer; it will last until the app is closed"}},
      {"only the access-token write fails", "r1", {200, R"({"accessToken":"a2","refreshToken":"r2"})"}, false,
       {{Op::write, "access_token"}}, Kind::renewed, "", "a1", "r2",
       {"[credentials] could not store 'access_token': the store did not answer",
        "[alerts] the renewed access token could not be saved; the session itself is on file and will be picked up "
        "at the next launch"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSecretStore fresh;
    ScopedSecretStore use(fresh);
    remember_app_identifier(kService);
    platform::fakes::FakeApp fresh_app;
    AppState fresh_state(platform::HttpClient::build(), clock);
    // The store gets r1 even in the rows without a usable copy in the state. Those rows thus show
    // that the copy decides whether a renewal is tried, not the entry on file.
    fresh.put(kService, "access_token", "a1");
    fresh.put(kService, "refresh_token", "r1");
    set_access_token(fresh_state, "a1");
    set_refresh_token(fresh_state, c.refresh_before);
    // Raised beforehand so that both directions can be seen: a renewal has to clear it, and the
    // other outcomes have to leave it alone.
    fresh_state.alerts.sessionExpired = true;
    for (const auto& [op, key] : c.refusals) fresh.refuse(op, key);
    server.answer(c.answer);
    // The server's list grows over all rows, so a row counts its own requests as a difference.
    const std::size_t requests_before = server.seen().size();
    // Two trailing slashes: the request goes without them, a sentence names the address as given.
    const std::string address = (c.unreachable ? "http://127.0.0.1:" + std::to_string(closed_port()) : server.address()) + "//";

    ::testing::internal::CaptureStderr();
    const RenewalOutcome outcome = renew_session(fresh_app, fresh_state, address);
    EXPECT_EQ(lines_of(::testing::internal::GetCapturedStderr()), c.log);

    const auto seen = server.seen();
    // Without a refresh token nothing is sent, and a request to the closed port does not arrive
    // here. In the remaining rows exactly one request is expected, also after a 503 or a cut-off
    // answer, so a failure is not retried.
    const bool sends = c.kind != Kind::no_refresh_token && !c.unreachable;
    ASSERT_EQ(seen.size() - requests_before, sends ? 1u : 0u);
    if (sends) {
      const Seen& request = seen.back();
      // Had the trailing slashes been kept, the path would begin with three of them.
      EXPECT_EQ(request.path, "/api/v1/auth/refresh");
      EXPECT_EQ(Json::parse(request.body), Json::parse(R"({"refreshToken":"r1"})"));
      // The refresh token in the body is the only credential; the access token a1 is not sent
      // along.
      EXPECT_EQ(request.headers.count("Authorization"), 0u);
      const auto type = request.headers.find("Content-Type");
      ASSERT_NE(type, request.headers.end());
      EXPECT_EQ(type->second, "application/json");
    }

    const auto events = fresh_app.events();
    switch (c.kind) {
      case Kind::renewed: {
        const auto* renewed = std::get_if<Renewed>(&outcome);
        ASSERT_NE(renewed, nullptr);
        EXPECT_EQ(renewed->pair, (TokenPair{"a2", "r2"}));
        EXPECT_EQ(get_access_token(fresh_state), "a2");
        EXPECT_EQ(get_refresh_token(fresh_state), "r2");
        EXPECT_FALSE(fresh_state.alerts.sessionExpired);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].first, "session://renewed");
        // Compared as text, so an extra key would show. The server's answer has a user in one row
        // and is an array in another, yet the event carries just the pair under these two names.
        EXPECT_EQ(events[0].second.dump(), R"({"accessToken":"a2","refreshToken":"r2"})");
        break;
      }
      case Kind::no_refresh_token:
        EXPECT_TRUE(std::holds_alternative<NoRefreshToken>(outcome));
        ASSERT_EQ(events.size(), 1u);
        // This is the one outcome besides a renewal that sends an event, here with a null payload.
        EXPECT_EQ(events[0].first, "session://refresh-needed");
        EXPECT_TRUE(events[0].second.is_null());
        break;
      case Kind::refused: {
        const auto* refused = std::get_if<Refused>(&outcome);
        ASSERT_NE(refused, nullptr);
        // The refused token travels with the outcome. end_expired_session takes such a token to
        // find out whether the session was renewed in the meantime.
        EXPECT_EQ(refused->sent_refresh_token, "r1");
        EXPECT_TRUE(events.empty());
        break;
      }
      case Kind::failed: {
        const auto* failed = std::get_if<Failed>(&outcome);
        ASSERT_NE(failed, nullptr);
        std::string expected = c.sentence;
        // 8 is the length of the placeholder. The address goes in with both slashes, just as it
        // was passed to the call.
        if (auto at = expected.find("{server}"); at != std::string::npos) expected.replace(at, 8, address);
        if (expected.ends_with("…")) {
          // The ellipsis takes three bytes in UTF-8, so its size is measured rather than taken as
          // one.
          expected.resize(expected.size() - std::string("…").size());
          EXPECT_TRUE(failed->sentence.starts_with(expected)) << failed->sentence;
          EXPECT_GT(failed->sentence.size(), expected.size()) << "the client's description follows";
        } else {
          EXPECT_EQ(failed->sentence, expected);
        }
        EXPECT_TRUE(events.empty());
        break;
      }
    }
    if (c.kind != Kind::renewed) {
      EXPECT_EQ(get_access_token(fresh_state), "a1");
      EXPECT_EQ(get_refresh_token(fresh_state), c.refresh_before);
      EXPECT_TRUE(fresh_state.alerts.sessionExpired) << "nothing changes";
    }
    EXPECT_EQ(fresh.entry(kService, "access_token"), c.access_entry);
    EXPECT_EQ(fresh.entry(kService, "refresh_token"), c.refresh_entry);
  }
}

// Holds the first renewal at the server, starts a second beside it, and expects both to return the
// pair from the single answer.
TEST_F(SessionTest, TwoRenewalsAtOnceMakeOneRequest) {
  sign_in();
  server.answer({200, R"({"accessToken":"a2","refreshToken":"r2"})", false, true});
  auto first = std::async(std::launch::async, [&] { return renew_session(app, state, server.address()); });
  // The first renewal has to be on its way before the second starts, or either of them might be
  // the one that sends.
  ASSERT_TRUE(server.await_requests(1));
  auto second = std::async(std::launch::async, [&] { return renew_session(app, state, server.address()); });
  // Polled for about 10 seconds at most. If the answer were released before the second renewal was
  // waiting, the first could finish alone and the second would send a request of its own.
  for (int i = 0; i < 10'000 && renewals_waiting(state) == 0; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(renewals_waiting(state), 1u);
  server.release();

  // Pointers, because futures cannot be copied into the list.
  for (auto* outcome : {&first, &second}) {
    const RenewalOutcome got = outcome->get();
    const auto* renewed = std::get_if<Renewed>(&got);
    ASSERT_NE(renewed, nullptr);
    EXPECT_EQ(renewed->pair, (TokenPair{"a2", "r2"}));
  }
  EXPECT_EQ(server.seen().size(), 1u);
  // Two callers get the pair, but it is announced once.
  EXPECT_EQ(app.events().size(), 1u);
  EXPECT_EQ(renewals_waiting(state), 0u);

  // The next renewal is a new one, with the pair held by then.
  server.answer({200, R"({"accessToken":"a3","refreshToken":"r3"})"});
  EXPECT_TRUE(std::holds_alternative<Renewed>(renew_session(app, state, server.address())));
  ASSERT_EQ(server.seen().size(), 2u);
  EXPECT_EQ(Json::parse(server.seen()[1].body)["refreshToken"], "r2");
}

// Each row reports r1 as the refused token. The copy held decides whether the session ends: r1 or
// none ends it, while r2 means that a renewal came in between. The entries on file are judged
// separately, so r9 stays there although the session in the state ends.
TEST_F(SessionTest, EndingAnExpiredSession) {
  const std::string expired = alerts::session_expired_result(clock).message;
  struct Case {
    const char* name;
    std::optional<std::string> refresh_held;  // when end_expired_session runs
    std::optional<std::string> refresh_on_file;  // none: the same as held
    std::optional<std::string> notice_failure;
    int calls;
    bool ends;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"the refused token is still held", "r1", std::nullopt, std::nullopt, 1, true, {}},
      {"twice without a sign-in between: one notice", "r1", std::nullopt, std::nullopt, 2, true, {}},
      {"already ended elsewhere", std::nullopt, std::nullopt, std::nullopt, 1, true, {}},
      {"the notice cannot be shown", "r1", std::nullopt, "no notification server", 1, true,
       {"[alerts] could not show a notification: no notification server"}},
      {"renewed meanwhile: the session is kept", "r2", std::nullopt, std::nullopt, 1, false,
       {"[alerts] the refused sign-in was renewed meanwhile; keeping the session"}},
      {"another sign-in on file stays there", "r1", "r9", std::nullopt, 1, true,
       {"[alerts] another sign-in is on file; keeping it"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSecretStore fresh;
    ScopedSecretStore use(fresh);
    remember_app_identifier(kService);
    AppState fresh_state(platform::HttpClient::build(), clock);
    const std::string held = c.refresh_held.value_or("");
    // Without a value of its own the entry on file follows the copy held; only the r9 row sets the
    // two apart.
    const std::string on_file = c.refresh_on_file.value_or(held);
    for (auto [key, value] : {std::pair<std::string, std::string>{"server_url", "https://vantrelle.com"},
                              {"access_token", "a"}, {"refresh_token", on_file}}) {
      fresh.put(kService, key, value);
    }
    set_server_url(fresh_state, "https://vantrelle.com");
    set_access_token(fresh_state, "a");
    set_refresh_token(fresh_state, c.refresh_held);
    notices.clear();
    notice_failure = c.notice_failure;

    ::testing::internal::CaptureStderr();
    std::vector<alerts::CheckResult> results;
    // Every result is kept, because a second call has to answer just as the first did even though
    // it shows no further notice.
    for (int i = 0; i < c.calls; ++i) results.push_back(end_expired_session(app, fresh_state, "r1"));
    EXPECT_EQ(lines_of(::testing::internal::GetCapturedStderr()), c.log);

    for (const auto& result : results) {
      EXPECT_EQ(result.ok, !c.ends);
      // The fake clock is not moved in this test, so the time can be compared exactly.
      EXPECT_EQ(result.at, clock.wall_ms());
      EXPECT_EQ(result.message, c.ends ? expired : alerts::renewal_pending_result(clock).message);
      EXPECT_EQ(result.alerts, 0u);
      EXPECT_EQ(result.newAlerts, 0u);
    }
    // The server address is not part of the sign-in and outlives it, in the state as well as on
    // file.
    EXPECT_EQ(get_server_url(fresh_state), "https://vantrelle.com");
    EXPECT_EQ(fresh.entry(kService, "server_url"), "https://vantrelle.com");
    EXPECT_EQ(fresh_state.alerts.sessionExpired.load(), c.ends);
    if (c.ends) {
      EXPECT_EQ(get_access_token(fresh_state), std::nullopt);
      EXPECT_EQ(get_refresh_token(fresh_state), std::nullopt);
      // The access token on file stays together with r9: the two entries are kept or removed as
      // one sign-in.
      if (c.refresh_on_file) {
        EXPECT_EQ(fresh.entry(kService, "access_token"), "a");
        EXPECT_EQ(fresh.entry(kService, "refresh_token"), c.refresh_on_file);
      } else {
        EXPECT_EQ(fresh.entry(kService, "access_token"), std::nullopt);
        EXPECT_EQ(fresh.entry(kService, "refresh_token"), std::nullopt);
      }
      // One notice also after two calls, and also when showing it failed, since that attempt is
      // not repeated.
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices[0].title, "Vantrelle — sign in again");
      EXPECT_EQ(notices[0].body,
                "Vantrelle has stopped checking for expired documents on this computer: the saved sign-in has run "
                "out. Open it and sign in again.");
    } else {
      EXPECT_EQ(get_access_token(fresh_state), "a");
      EXPECT_EQ(get_refresh_token(fresh_state), c.refresh_held);
      EXPECT_EQ(fresh.entry(kService, "refresh_token"), held);
      EXPECT_TRUE(notices.empty());
    }
  }
}

TEST_F(SessionTest, ASignInSavedWhileASessionEndsIsKept) {
  sign_in();
  // Has to be set before the thread starts, so that the first store call made by the ending
  // session is the one that hangs.
  store.hold_next_call();
  // The refusal's wind-down meets a hanging store; the page saves a new sign-in meanwhile.
  auto ended = std::async(std::launch::async, [&] { return end_expired_session(app, state, "r1"); });
  store.await_held();
  std::vector<std::shared_ptr<platform::fakes::FakeReply>> saves;
  for (auto [key, value] : {std::pair{"access_token", "a5"}, std::pair{"refresh_token", "r5"}}) {
    saves.push_back(std::make_shared<platform::fakes::FakeReply>());
    Json args = {{"key", key}, {"value", value}};
    // This has to return while the store is still held, since the release comes only after the
    // loop. The results arrive later through the replies.
    ASSERT_TRUE(dispatch_command(app, state, platform::fakes::invocation("save_credential", args, saves.back())));
  }
  store.release();
  // The refused session does end; what must survive is the new sign-in saved during its end.
  EXPECT_FALSE(ended.get().ok);
  // Both saves have to be finished before the state and the store are compared.
  for (const auto& save : saves) ASSERT_TRUE(save->wait());

  EXPECT_EQ(get_access_token(state), "a5");
  EXPECT_EQ(get_refresh_token(state), "r5");
  EXPECT_EQ(store.entry(kService, "access_token"), "a5");
  EXPECT_EQ(store.entry(kService, "refresh_token"), "r5");
}

}  // namespace
}  // namespace pommeray::app
