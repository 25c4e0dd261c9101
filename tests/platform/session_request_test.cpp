// The exchange every desktop request to the service makes with the stored sign-in: the real
// client against a loopback server, the shell's renewal faked.
#include "platform/session_request.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

namespace pommeray::platform {
namespace {

// Answers every request from the test's list and remembers the bearer it came with.
class Answers {
 public:
  // Only the status has to be given, so {403} plans a whole answer and {401, true} one that breaks
  // off.
  struct Planned {
    int status;
    bool cut_off = false;  // declares a body and breaks off after a piece of it
  };

  // The route is registered before the listener starts, so no request can arrive at a server that
  // does not know /x yet.
  Answers() {
    server_.Get("/x", [this](const httplib::Request& req, httplib::Response& res) {
      // With the list used up the answer stays 200. A request too many therefore does not fail
      // here; it shows as an extra entry in bearers().
      Planned planned{200};
      {
        // The handler runs on a server thread while the test plans and reads from its own, so both
        // sides take the lock. It is let go before the response is built.
        std::lock_guard lock(mutex_);
        bearers_.push_back(req.get_header_value("Authorization"));
        if (!planned_.empty()) {
          planned = planned_.front();
          planned_.pop_front();
        }
      }
      res.status = planned.status;
      if (!planned.cut_off) return res.set_content("body", "text/plain");
      // Promises 1000 bytes, writes 2, and returns false to end the transfer. The client has the
      // status and headers by then, but its read of the body fails.
      res.set_content_provider(1000, "text/plain", [](std::size_t, std::size_t, httplib::DataSink& sink) {
        sink.write("bo", 2);
        return false;
      });
    });
    listener_.emplace(server_);
  }

  void plan(std::vector<Planned> planned) {
    std::lock_guard lock(mutex_);
    planned_.assign(planned.begin(), planned.end());
  }
  std::vector<std::string> bearers() const {
    std::lock_guard lock(mutex_);
    return bearers_;
  }
  std::string url() const { return listener_->origin() + "/x"; }

 private:
  httplib::Server server_;
  // Optional so that it can start in the constructor's body, after the route is in place.
  std::optional<testing::LoopbackListener> listener_;
  mutable std::mutex mutex_;
  std::deque<Planned> planned_;
  std::vector<std::string> bearers_;
};

class FakeRenewer final : public SessionRenewer {
 public:
  FakeRenewer(Renewal renewal, std::optional<std::string> renewed_token)
      : renewal_(std::move(renewal)), renewed_token_(std::move(renewed_token)) {}

  std::optional<std::string> access_token() const override { return token_; }
  // Gives the same outcome on each call and notes the server, so the length of servers() is the
  // number of renewals asked for. The token changes only on a renewed outcome, as a real renewal
  // would store a new one.
  Renewal renew_session(std::string_view server) override {
    servers_.emplace_back(server);
    if (renewal_.outcome == Renewal::Outcome::renewed) token_ = renewed_token_;
    return renewal_;
  }
  const std::vector<std::string>& servers() const { return servers_; }

 private:
  Renewal renewal_;
  std::optional<std::string> renewed_token_;
  // The same token the test hands to send_with_session, so what is stored and what is sent agree
  // until a renewal.
  std::optional<std::string> token_ = "t-1";
  std::vector<std::string> servers_;
};

// The first two both come back as a SessionAnswer and differ in its resent flag; the other two are
// result types of their own.
enum class Ends { answered, resent, not_renewed, signed_out };

struct ExchangeCase {
  const char* name;
  std::vector<Answers::Planned> answers;
  Renewal renewal;
  std::optional<std::string> renewed_token;
  Ends want;
  // Left at 0 in the cases that end without an answer, where it is not compared.
  long want_status;  // of what came back, when something did
  std::vector<std::string> want_bearers;
};
// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const ExchangeCase& c, std::ostream* out) { *out << c.name; }

class SessionExchange : public ::testing::TestWithParam<ExchangeCase> {
 protected:
  Answers server;
  HttpClient http = HttpClient::build();
};

TEST_P(SessionExchange, RenewsOnceOnA401) {
  const auto& c = GetParam();
  server.plan(c.answers);
  FakeRenewer session(c.renewal, c.renewed_token);
  // The request is built from the token passed in, so a second sending carries the renewed one.
  // The doubled slash at the end of the server address must reach the renewer unchanged.
  const auto result = send_with_session(http, session, "https://tms.example//", "t-1", [&](std::string_view token) {
    HttpRequest request;
    request.url = server.url();
    request.bearer = std::string(token);
    return request;
  });

  EXPECT_EQ(server.bearers(), c.want_bearers);
  // Only the first answer decides whether a renewal is due. After 401, 401 the list of servers
  // must still hold a single entry.
  const bool asked = c.answers.size() > 0 && c.answers[0].status == 401;
  EXPECT_EQ(session.servers(), asked ? std::vector<std::string>{"https://tms.example//"} : std::vector<std::string>{});
  switch (c.want) {
    case Ends::answered:
    case Ends::resent: {
      const auto* answer = std::get_if<SessionAnswer>(&result);
      ASSERT_NE(answer, nullptr);
      EXPECT_EQ(answer->resent, c.want == Ends::resent);
      EXPECT_EQ(status_of(answer->result), c.want_status);
      break;
    }
    case Ends::not_renewed:
      ASSERT_TRUE(std::holds_alternative<NotRenewed>(result));
      EXPECT_EQ(std::get<NotRenewed>(result).renewal.outcome, c.renewal.outcome);
      break;
    case Ends::signed_out:
      EXPECT_TRUE(std::holds_alternative<SignedOutMeanwhile>(result));
      break;
  }
}

const Renewal kRenewed{Renewal::Outcome::renewed, ""};
const Renewal kRefused{Renewal::Outcome::refused, ""};

// In a_second_401_is_the_answer, t-1 gets 401, the renewal gives t-2, and its 401 is handed back
// as the result with no third request. In signed_out_meanwhile the renewal succeeds, yet a single
// bearer is expected: nothing is sent again.
INSTANTIATE_TEST_SUITE_P(
    Table, SessionExchange,
    ::testing::Values(
        ExchangeCase{"no_401_no_renewal", {{403}}, kRenewed, "t-2", Ends::answered, 403, {"Bearer t-1"}},
        ExchangeCase{"renewed_and_sent_again", {{401}, {200}}, kRenewed, "t-2", Ends::resent, 200,
                     {"Bearer t-1", "Bearer t-2"}},
        ExchangeCase{"a_second_401_is_the_answer", {{401}, {401}}, kRenewed, "t-2", Ends::resent, 401,
                     {"Bearer t-1", "Bearer t-2"}},
        ExchangeCase{"a_401_whose_body_broke_off", {{401, true}, {200}}, kRenewed, "t-2", Ends::resent, 200,
                     {"Bearer t-1", "Bearer t-2"}},
        ExchangeCase{"not_renewed", {{401}}, kRefused, std::nullopt, Ends::not_renewed, 0, {"Bearer t-1"}},
        ExchangeCase{"signed_out_meanwhile", {{401}}, kRenewed, "", Ends::signed_out, 0, {"Bearer t-1"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pommeray::platform
