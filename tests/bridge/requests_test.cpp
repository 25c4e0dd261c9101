// The Quarro requests against a loopback server through the real HTTP client: the headers on
// them, the one renewal on a 401, the failures and the release-owed flag.
#include "bridge/requests.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/fakes/fake_clock.h"
#include "bridge/fakes/fake_shell_link.h"
#include "tests/support/loopback_server.h"

namespace pommeray::bridge {
namespace {

namespace fs = std::filesystem;

// Sends the jobs fetch, the snapshot, the release and the resend after a 401 over real HTTP, then
// compares what a loopback server received with what the shared state holds. A test queues its
// answers with plan(), makes the call, and reads back copies of the recorded requests; answers go
// out in the order they were queued. Requests are handled away from the test's own thread, so the
// plan and the record share one mutex. The token starts as "t-1" and a renewal brings "t-2", so
// the Authorization headers tell which attempt used which.
struct Seen {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  // The name must be given in lower case, as the handler stores it. A header that was not sent
  // gives nullopt, which keeps it apart from one sent empty.
  std::optional<std::string> header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::nullopt : std::optional<std::string>(found->second);
  }
};

struct Planned {
  int status = 200;
  std::string body;
  bool cut_off = false;  // the body breaks off after a few bytes
};

// Answers every request from the plan, 500 once it is used up, and records it.
class QuarroServer {
 public:
  QuarroServer() {
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
      // Stays in place when the plan is empty, so a request the test did not expect gets an error
      // answer instead of waiting for one.
      Planned planned{500, ""};
      {
        // The lock covers recording the request and taking its answer, so the two stay in step.
        // The response is then built from the local copy, outside the lock.
        std::lock_guard lock(mutex_);
        Seen seen{req.method, req.path, {}, req.body};
        for (const auto& [name, value] : req.headers) {
          std::string lower = name;
          // The cast is needed because tolower() is undefined for a negative char. Header names
          // ignore case in HTTP, so one spelling is stored for lookups.
          for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          seen.headers[lower] = value;
        }
        seen_.push_back(std::move(seen));
        if (!plan_.empty()) {
          planned = std::move(plan_.front());
          plan_.pop_front();
        }
      }
      res.status = planned.status;
      if (planned.cut_off) {
        // The length promises 100,000 bytes, but six are written and the provider then returns
        // false, which makes httplib drop the connection. The client has a status and headers by
        // then, and a body that ends too early.
        res.set_content_provider(100'000, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
          sink.write("{\"enab", 6);
          return false;
        });
      } else {
        res.set_content(planned.body, "application/json");
      }
    };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    // Made after both routes are registered, so the first request to arrive already finds its
    // handler.
    listener_.emplace(server_);
  }
  // Members are destroyed in reverse order, so the record, the plan and the mutex would go before
  // the listener. Resetting it first ends the serving while the handler's data still exists.
  ~QuarroServer() { listener_.reset(); }

  std::string origin() const { return listener_->origin(); }
  void plan(Planned planned) {
    std::lock_guard lock(mutex_);
    plan_.push_back(std::move(planned));
  }
  // Returns a copy made under the lock, so a test can walk through it without holding up the
  // handler.
  std::vector<Seen> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  httplib::Server server_;
  std::optional<pommeray::testing::LoopbackListener> listener_;
  mutable std::mutex mutex_;
  std::deque<Planned> plan_;
  std::vector<Seen> seen_;
};

constexpr const char* kReaderAnswer = R"({"enabled":true,"orgSlug":"acme","jobs":[{"id":"a","query":"query { a }"}]})";
const Renewal kRenewed{Renewal::Outcome::renewed, ""};

fs::path fresh_folder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  // Table tests have slashes in their names, such as "Table/Fetches". As dashes they give one
  // folder name instead of nested folders.
  for (char& c : name) c = c == '/' ? '-' : c;
  const fs::path folder = fs::path(::testing::TempDir()) / ("pommeray-bridge-" + name);
  // Clears what an earlier run of the same test left behind, such as a stored client id. The
  // folder is not created again here.
  fs::remove_all(folder);
  return folder;
}

class QuarroRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing slash is deliberate: the jobs test expects the path to start with a single
    // slash all the same.
    link.set_server_url(server.origin() + "/");
    link.set_access_token("t-1");
    link.set_data_folder(fresh_folder());
  }

  std::vector<std::string> authorizations() const {
    std::vector<std::string> seen;
    // A request without the header still takes a place in the list, so the list's length equals
    // the number of requests.
    for (const auto& request : server.seen()) seen.push_back(request.header("authorization").value_or("(none)"));
    return seen;
  }

  // Members are built in the order they are declared, and the link and the state are both made
  // from the clock, so it comes first.
  base::fakes::FakeClock clock;
  QuarroServer server;
  fakes::FakeShellLink link{clock, platform::HttpClient::build()};
  QuarroState state{clock};
};

TEST_F(QuarroRequests, TheJobsFetchSendsTheBearerAndTheThreeHeaders) {
  server.plan({200, kReaderAnswer});
  const JobsOutcome outcome = fetch_quarro_jobs(link, state);

  ASSERT_TRUE(std::holds_alternative<JobsAnswer>(outcome));
  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  const Seen& get = seen[0];
  EXPECT_EQ(get.method, "GET");
  EXPECT_EQ(get.path, "/api/v1/quarro/jobs");
  EXPECT_EQ(get.header("authorization"), "Bearer t-1");
  const auto client = get.header("x-quarro-client");
  ASSERT_TRUE(client);
  // Asking for the id again after the fetch must give the one that was sent, so the id has to be
  // stable.
  EXPECT_EQ(client, quarro_client_id(link, state));
  // The machine name differs from computer to computer, so the expected text comes from the same
  // helper that prepares the headers.
  EXPECT_EQ(get.header("x-quarro-machine"), quarro_header_values(std::nullopt, machine_name(), "").machine);
  EXPECT_EQ(get.header("x-quarro-version"), "1.16.0");
  EXPECT_TRUE(state.releaseOwed);
  EXPECT_TRUE(state.isReader);
  EXPECT_EQ(last_app_url(state), "https://app.quarro.com/acme");
}

TEST_F(QuarroRequests, SnapshotAndReleaseCarryTheHeadersAndTheirBodies) {
  const QuarroHeaders headers{"0123456789abcdef0123456789abcdef", "DESK-1", "1.16.0"};
  Snapshot snapshot{"acme", "1970-01-01T00:00:00.000Z", Session::ok, std::nullopt, {}, "1.16.0", std::nullopt};
  server.plan({200, "{}"});
  server.plan({200, ""});

  // Two slashes end the base here, and the paths seen below still begin with one, so all the
  // trailing slashes must be dropped and not just the last.
  const std::string base = server.origin() + "//";
  const auto posted = link.http().send(snapshot_request(state, base, "t-1", headers, snapshot));
  ASSERT_TRUE(posted.ok()) << posted.failure().message;
  EXPECT_TRUE(state.releaseOwed);
  // Lowered by hand, so the check after the release shows that building and sending a release does
  // not raise the flag again.
  state.releaseOwed = false;
  const platform::HttpRequest release = release_request(base, "t-1", headers);
  EXPECT_EQ(release.timeout, std::chrono::milliseconds(10'000));
  ASSERT_TRUE(link.http().send(release).ok());
  EXPECT_FALSE(state.releaseOwed);

  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/api/v1/quarro/snapshots");
  EXPECT_EQ(seen[0].header("content-type"), "application/json");
  EXPECT_EQ(seen[0].body, snapshot.body());
  EXPECT_EQ(seen[1].method, "POST");
  EXPECT_EQ(seen[1].path, "/api/v1/quarro/release");
  EXPECT_EQ(seen[1].body, "");
  for (const auto& request : seen) {
    EXPECT_EQ(request.header("authorization"), "Bearer t-1");
    EXPECT_EQ(request.header("x-quarro-client"), headers.client);
    EXPECT_EQ(request.header("x-quarro-machine"), "DESK-1");
    EXPECT_EQ(request.header("x-quarro-version"), "1.16.0");
  }
}

TEST_F(QuarroRequests, WithoutAClientIdNoReleaseIsOwed) {
  const QuarroHeaders headers{std::nullopt, "DESK-1", "1.16.0"};
  const platform::HttpRequest jobs = jobs_request(state, "https://h", "t", headers);
  EXPECT_FALSE(state.releaseOwed);
  for (const auto& header : jobs.headers) EXPECT_NE(header.name, "x-quarro-client");
  // The result is dropped because building the request is what could raise the flag; nothing is
  // sent in this test.
  snapshot_request(state, "https://h", "t", headers, Snapshot{});
  EXPECT_FALSE(state.releaseOwed);
  // A client id alone is enough to raise it, with the machine and version left empty.
  jobs_request(state, "https://h", "t", QuarroHeaders{"0123456789abcdef0123456789abcdef", {}, {}});
  EXPECT_TRUE(state.releaseOwed);
}

TEST_F(QuarroRequests, TheFlagIsSetWhenTheRequestIsBuiltEvenIfNothingAnswers) {
  // Port 1 on loopback stands for a server that is not there, so the connection is refused.
  link.set_server_url("http://127.0.0.1:1");
  const JobsOutcome outcome = fetch_quarro_jobs(link, state);
  ASSERT_TRUE(std::holds_alternative<JobsFailed>(outcome));
  // The end of the message is the system's own reason, which differs between platforms, so the
  // start is compared.
  EXPECT_TRUE(std::get<JobsFailed>(outcome).message->starts_with("Could not reach http://127.0.0.1:1: "));
  EXPECT_TRUE(state.releaseOwed);
}

TEST_F(QuarroRequests, NobodySignedInAsksNothingButTheIdIsMade) {
  link.set_access_token("");
  const JobsOutcome outcome = fetch_quarro_jobs(link, state);
  ASSERT_TRUE(std::holds_alternative<JobsFailed>(outcome));
  // A failure without a message means there was nothing to ask, as opposed to a request that went
  // wrong.
  EXPECT_EQ(std::get<JobsFailed>(outcome).message, std::nullopt);
  EXPECT_TRUE(server.seen().empty());
  // The id must be made before the token is looked at, or this early return would leave it unset.
  EXPECT_TRUE(state.client_id.read()->has_value());
  EXPECT_FALSE(state.releaseOwed);
}

TEST_F(QuarroRequests, ABlankServerAsksNothing) {
  // Spaces alone must count as no server at all, with the same quiet failure as a missing sign-in.
  link.set_server_url("  ");
  const JobsOutcome outcome = fetch_quarro_jobs(link, state);
  ASSERT_TRUE(std::holds_alternative<JobsFailed>(outcome));
  EXPECT_EQ(std::get<JobsFailed>(outcome).message, std::nullopt);
}

TEST_F(QuarroRequests, TheRenewalGoesWithoutTheQuarroHeaders) {
  // The fake shell's renewal sends nothing; what matters is that the resend carries them again.
  server.plan({401, ""});
  server.plan({200, kReaderAnswer});
  link.plan_renewal(kRenewed, "t-2");
  ASSERT_TRUE(std::holds_alternative<JobsAnswer>(fetch_quarro_jobs(link, state)));
  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].header("x-quarro-client"), seen[1].header("x-quarro-client"));
  // Two missing headers would also compare equal above, so the header's presence is checked as
  // well.
  EXPECT_TRUE(seen[1].header("x-quarro-client"));
}

// ---- renewals and failures

struct FetchCase {
  const char* name;
  std::vector<Planned> answers;
  std::optional<Renewal> renewal;  // a renewed one gives the token "t-2"
  std::optional<std::string> want_failure;  // none: an answer
  std::vector<std::string> want_authorizations;
  int want_sessions_ended = 0;
  bool no_message = false;  // failed without a message
};
void PrintTo(const FetchCase& c, std::ostream* out) { *out << c.name; }

class Fetches : public QuarroRequests, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(Fetches, EndWithTheirOutcome) {
  const auto& c = GetParam();
  for (const auto& answer : c.answers) server.plan(answer);
  // The token is passed for failed outcomes too, but those rows expect a single request with
  // "t-1".
  if (c.renewal) link.plan_renewal(*c.renewal, "t-2");

  ::testing::internal::CaptureStderr();
  const JobsOutcome outcome = fetch_quarro_jobs(link, state);
  const std::string log = ::testing::internal::GetCapturedStderr();

  if (c.want_failure || c.no_message) {
    ASSERT_TRUE(std::holds_alternative<JobsFailed>(outcome));
    const auto& message = std::get<JobsFailed>(outcome).message;
    if (c.no_message) {
      EXPECT_EQ(message, std::nullopt);
    } else {
      ASSERT_TRUE(message);
      EXPECT_TRUE(message->starts_with(*c.want_failure)) << *message;
    }
    // A failure tells nothing about the link, so it must stay unknown and not turn false; false is
    // kept for an answer that says Quarro is not enabled.
    EXPECT_EQ(quarro_linked(state), std::nullopt);
  } else {
    EXPECT_TRUE(std::holds_alternative<JobsAnswer>(outcome));
    EXPECT_EQ(quarro_linked(state), true);
  }
  EXPECT_EQ(authorizations(), c.want_authorizations);
  // One renewal at most per fetch, even in the row where the resend is refused as well.
  EXPECT_EQ(link.renewals_asked(), c.renewal ? 1 : 0);
  EXPECT_EQ(link.sessions_ended(), c.want_sessions_ended);
  // Tokens must stay out of the log on all these paths, including the ones whose failure has a
  // message.
  EXPECT_EQ(log.find("t-1"), std::string::npos);
  EXPECT_EQ(log.find("t-2"), std::string::npos);
}

// In "renewed_then_refused_again" the first 401 brings "t-2", the second 401 ends the fetch, and
// no third request goes out. Of the three renewals that fail, a refused one ends the session and
// gives no message; a missing refresh token or a broken renewal keeps the session and says why.
INSTANTIATE_TEST_SUITE_P(
    Table, Fetches,
    ::testing::Values(
        FetchCase{"renewed_then_read", {{401, ""}, {200, kReaderAnswer}}, kRenewed, std::nullopt,
                  {"Bearer t-1", "Bearer t-2"}},
        FetchCase{"renewed_then_refused_again", {{401, ""}, {401, ""}}, kRenewed,
                  "The server refused this computer's sign-in even after renewing it.", {"Bearer t-1", "Bearer t-2"}},
        FetchCase{"renewed_then_error", {{401, ""}, {503, R"({"message":"Busy."})"}}, kRenewed,
                  "The Vantrelle server answered 503 to the request for Quarro's jobs: Busy.", {"Bearer t-1", "Bearer t-2"}},
        FetchCase{"no_refresh_token", {{401, ""}}, Renewal{Renewal::Outcome::no_refresh_token, ""},
                  "The sign-in on this computer needed renewing. The next read uses the new one.", {"Bearer t-1"}},
        FetchCase{"renewal_refused_ends_the_session", {{401, ""}}, Renewal{Renewal::Outcome::refused, ""}, std::nullopt,
                  {"Bearer t-1"}, 1, true},
        FetchCase{"renewal_failed", {{401, ""}}, Renewal{Renewal::Outcome::failed, "The renewal broke."}, "The renewal broke.",
                  {"Bearer t-1"}},
        FetchCase{"cut_off", {{200, "", true}}, std::nullopt, "The server's answer was cut off: ", {"Bearer t-1"}},
        FetchCase{"unreadable", {{200, "{"}}, std::nullopt, "The server's Quarro jobs could not be read.", {"Bearer t-1"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(QuarroRequests, NotEnabledIsRecorded) {
  server.plan({200, R"({"enabled":false})"});
  state.releaseOwed = true;
  EXPECT_TRUE(std::holds_alternative<NotEnabled>(fetch_quarro_jobs(link, state)));
  EXPECT_EQ(quarro_linked(state), false);
  // The client header went out with this request, and the answer then cleared the flag.
  EXPECT_FALSE(state.releaseOwed);
}

TEST_F(QuarroRequests, AResendThatCannotReachTheServerSaysSo) {
  server.plan({401, ""});
  link.plan_renewal(kRenewed, "t-2");
  int sent = 0;
  const std::string server_text = server.origin();
  // The builder is called once per attempt with the token of that attempt. Its first request
  // reaches the server and gets the 401; the second goes to the closed port.
  const SendResult result = send_with_renewal(link, server_text, [&](std::string_view token) {
    ++sent;
    platform::HttpRequest request;
    request.url = sent == 1 ? server_text + "/x" : "http://127.0.0.1:1/x";
    request.bearer = std::string(token);
    return request;
  });
  ASSERT_TRUE(std::holds_alternative<SendFailure>(result));
  // The text names the server passed in, not the address the failed request used.
  EXPECT_TRUE(std::get<SendFailure>(result).text.starts_with("Could not reach " + server_text + ": "));
}

TEST_F(QuarroRequests, ACutOffAnswerKeepsItsStatus) {
  server.plan({409, "", true});
  const SendResult result = send_with_renewal(link, server.origin(), [&](std::string_view token) {
    platform::HttpRequest request;
    request.method = platform::Method::post;
    request.url = server.origin() + "/api/v1/quarro/snapshots";
    request.bearer = std::string(token);
    return request;
  });
  ASSERT_TRUE(std::holds_alternative<SentAnswer>(result));
  const auto& answer = std::get<SentAnswer>(result);
  // The status had arrived before the break, so this counts as an answer and not as a failure to
  // send. The partial bytes are dropped and body_fault marks the loss, which lets a caller still
  // act on the 409.
  EXPECT_EQ(answer.status, 409);
  EXPECT_EQ(answer.body, "");
  EXPECT_TRUE(answer.body_fault);
}

}  // namespace
}  // namespace pommeray::bridge
