#include <httplib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/http_client.h"
#include "tests/support/loopback_server.h"

namespace pommeray::platform {
namespace {

using namespace std::chrono_literals;

// Percent-encodes a whole address for a query value.
std::string encoded(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      out += buffer;
    }
  }
  return out;
}

struct Seen {
  std::string method;
  std::string path;
  httplib::Headers headers;
  std::string body;
  httplib::MultipartFormDataMap files;

  std::optional<std::string> header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::nullopt : std::optional(it->second);
  }
};

// A loopback server that records what reaches it.
class LoopbackServer {
 public:
  LoopbackServer() {
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      remember(req);
      res.set_content(R"({"id":"b-1"})", "application/json");
    };
    server_.Get("/echo", record);
    server_.Post("/echo", record);
    server_.Put("/echo", record);
    server_.Delete("/echo", record);
    server_.Get("/missing", [this](const httplib::Request& req, httplib::Response& res) {
      remember(req);
      res.status = 404;
      res.set_header("X-Reason", "gone");
      res.set_content("not here", "text/plain");
    });
    server_.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect(req.get_param_value("to"));
    });
    // Points to /echo with the status asked for, and says so in a body of its own.
    auto moved = [this](const httplib::Request& req, httplib::Response& res) {
      remember(req);
      res.set_redirect("/echo", std::stoi(req.get_param_value("status")));
      res.set_header("X-Reason", "moved");
      res.set_content("moved", "text/plain");
    };
    server_.Get("/moved", moved);
    server_.Post("/moved", moved);
    server_.Put("/moved", moved);
    server_.Delete("/moved", moved);
    // A chain of redirects: /hops?left=n sends on to left=n-1 and answers at 0. With pause=yes
    // each link takes a while before it answers.
    server_.Get("/hops", [this](const httplib::Request& req, httplib::Response& res) {
      const bool pause = req.get_param_value("pause") == "yes";
      if (pause) std::this_thread::sleep_for(150ms);
      const int left = std::stoi(req.get_param_value("left"));
      if (left == 0) {
        remember(req);
        res.set_content("arrived", "text/plain");
        return;
      }
      res.set_redirect("/hops?left=" + std::to_string(left - 1) + (pause ? "&pause=yes" : ""));
    });
    // A body of `length` bytes, with its length declared or sent in chunks without one.
    server_.Get("/body", [](const httplib::Request& req, httplib::Response& res) {
      const std::size_t length = std::stoull(req.get_param_value("length"));
      auto write = [length](std::size_t offset, httplib::DataSink& sink) {
        const std::string chunk(std::min<std::size_t>(1024, length - offset), 'x');
        return sink.write(chunk.data(), chunk.size());
      };
      if (req.get_param_value("declared") == "yes") {
        res.set_content_provider(length, "application/octet-stream",
                                 [write](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                   return write(offset, sink);
                                 });
      } else {
        res.set_chunked_content_provider("application/octet-stream",
                                         [write, length](std::size_t offset, httplib::DataSink& sink) {
                                           if (offset >= length) {
                                             sink.done();
                                             return true;
                                           }
                                           return write(offset, sink);
                                         });
      }
    });
    // Declares a length and then sends nothing until the server stops: a client that waits
    // for the body only gets its time-out.
    server_.Get("/declared", [this](const httplib::Request& req, httplib::Response& res) {
      res.set_content_provider(std::stoull(req.get_param_value("length")), "application/octet-stream",
                               [this](std::size_t, std::size_t, httplib::DataSink&) {
                                 std::unique_lock lock(mutex_);
                                 cv_.wait_for(lock, 10s, [&] { return released_; });
                                 return false;
                               });
    });
    server_.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100'000, "application/octet-stream",
                               [](size_t, size_t, httplib::DataSink& sink) {
                                 sink.write("0123456789", 10);
                                 return false;  // the connection breaks off here
                               });
    });
    // Sends a first piece, then the rest only once the test lets it go.
    server_.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/pdf", [this](std::size_t offset, httplib::DataSink& sink) {
        if (offset == 0) return sink.write("first", 5);
        if (offset == 5) {
          std::unique_lock lock(mutex_);
          cv_.wait_for(lock, 10s, [&] { return drip_let_go_ || released_; });
          return sink.write("-second", 7);
        }
        sink.done();
        return true;
      });
    });
    // Its head at once, then `pieces` bytes, one every `gap` ms.
    server_.Get("/trickle", [](const httplib::Request& req, httplib::Response& res) {
      const std::size_t pieces = std::stoull(req.get_param_value("pieces"));
      const auto gap = std::chrono::milliseconds(std::stoi(req.get_param_value("gap")));
      res.set_chunked_content_provider("application/pdf", [pieces, gap](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= pieces) {
          sink.done();
          return true;
        }
        if (offset > 0) std::this_thread::sleep_for(gap);
        return sink.write("x", 1);
      });
    });
    // Takes the whole request, then answers only when the server stops.
    auto slow = [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      cv_.wait_for(lock, 10s, [&] { return released_; });
      res.set_content("late", "text/plain");
    };
    server_.Get("/slow", slow);
    server_.Post("/slow", slow);
    listener_.emplace(server_);
  }

  ~LoopbackServer() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    cv_.notify_all();
    listener_.reset();  // before the members its handlers use
  }

  void let_drip_go() {
    {
      std::lock_guard lock(mutex_);
      drip_let_go_ = true;
    }
    cv_.notify_all();
  }

  int port() const { return listener_->port(); }
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return listener_->origin(host) + path;
  }

  std::vector<Seen> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void remember(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    seen_.push_back({req.method, req.path, req.headers, req.body, req.files});
  }

  httplib::Server server_;
  std::optional<pommeray::testing::LoopbackListener> listener_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
  bool drip_let_go_ = false;
  std::vector<Seen> seen_;
};

class HttpClientTest : public ::testing::Test {
 protected:
  LoopbackServer server;
  HttpClient client = HttpClient::build();
};

TEST_F(HttpClientTest, SendsTheUserAgentAndBearerAndReadsTheAnswer) {
  const auto result = client.send({Method::get, server.url("/missing"), {{"X-Client", "desk"}}, "t0ken", {}, {}});
  ASSERT_TRUE(result.ok()) << result.failure().message;
  EXPECT_EQ(result.response().status, 404);
  EXPECT_FALSE(result.response().success());
  EXPECT_EQ(result.response().body, "not here");
  EXPECT_EQ(result.response().header("x-reason"), "gone");

  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].header("User-Agent"), "PommerayDesktop/1.16.0");
  EXPECT_EQ(seen[0].header("Authorization"), "Bearer t0ken");
  EXPECT_EQ(seen[0].header("X-Client"), "desk");
}

TEST(DecideRedirectTest, FollowsWithinTheOriginAndDropsCredentialsBeyondIt) {
  using Step = RedirectDecision::Step;
  struct Case {
    const char* name;
    std::string from;
    std::string to;
    int hop;
    Step step;
    std::string reason;
  };
  const Case cases[] = {
      {"same origin", "https://a.test/x", "https://a.test/y?z=1", 1, Step::follow, ""},
      {"same origin, default port spelled out", "https://a.test/x", "https://a.test:443/y", 1, Step::follow, ""},
      {"same origin, host in capitals", "http://A.Test:8080/x", "http://a.test:8080/y", 1, Step::follow, ""},
      {"http to https", "http://a.test/x", "https://a.test/x", 1, Step::follow_without_credentials, ""},
      {"other scheme on the same host and port", "http://a.test:8443/", "https://a.test:8443/", 1,
       Step::follow_without_credentials, ""},
      {"other host", "https://a.test/x", "https://b.test/x", 1, Step::follow_without_credentials, ""},
      {"other port", "https://a.test/x", "https://a.test:8443/x", 1, Step::follow_without_credentials, ""},
      {"https to http", "https://a.test/x", "http://a.test/x", 1, Step::refuse,
       "a redirect from https to http is not followed"},
      {"https to http on another host", "https://a.test/x", "http://b.test/x", 1, Step::refuse,
       "a redirect from https to http is not followed"},
      {"ftp", "http://a.test/x", "ftp://a.test/x", 1, Step::refuse, "a redirect to a ftp address is not followed"},
      {"file", "https://a.test/x", "file:///etc/passwd", 1, Step::refuse,
       "a redirect to a file address is not followed"},
      {"malformed", "https://a.test/x", "https://[::1/x", 1, Step::refuse,
       "a redirect to a malformed address is not followed"},
      {"10th hop", "https://a.test/x", "https://a.test/y", 10, Step::follow, ""},
      {"11th hop", "https://a.test/x", "https://a.test/y", 11, Step::refuse, "more than 10 redirects"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RedirectDecision decision = decide_redirect(c.from, c.to, c.hop);
    EXPECT_EQ(decision.step, c.step);
    EXPECT_EQ(decision.reason, c.reason);
  }
}

TEST(ResolveLocationTest, ResolvesAgainstTheAddressTheAnswerCameFrom) {
  struct Case {
    const char* name;
    std::string location;
    std::optional<std::string> resolved;
  };
  const std::string current = "http://a.test:8080/dir/page?q=1";
  const Case cases[] = {
      {"absolute path", "/other?x=2", "http://a.test:8080/other?x=2"},
      {"relative path", "next", "http://a.test:8080/dir/next"},
      {"another host without a scheme", "//b.test/p", "http://b.test/p"},
      {"a whole address", "https://c.test/", "https://c.test/"},
      {"a space", "/with space", "http://a.test:8080/with%20space"},
      {"malformed", "http://[::1/", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resolve_location(current, c.location), c.resolved);
  }
}

// The bearer and the secret headers go along only while the redirects stay on the request's
// origin, and stay behind once they have left it; ordinary headers always go along.
TEST_F(HttpClientTest, CredentialsFollowARedirectOnlyWithinTheOrigin) {
  LoopbackServer other;
  const std::string back_home = other.url("/redirect?to=" + encoded(server.url("/echo")));
  struct Case {
    const char* name;
    std::string to;
    const LoopbackServer* lands_on;
    bool keeps_credentials;
  };
  const Case cases[] = {
      {"same origin", "/echo", &server, true},
      {"another host", server.url("/echo", "localhost"), &server, false},
      {"another port", other.url("/echo"), &other, false},
      {"another host and port", other.url("/echo", "localhost"), &other, false},
      {"on within the other origin", other.url("/redirect?to=%2Fecho"), &other, false},
      {"back to the first origin after another", back_home, &server, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = c.lands_on->seen().size();
    const std::vector<HttpHeader> headers = {{"X-Client", "desk"}, {"X-Api-Key", "k3y", true}};
    const auto result =
        client.send({Method::get, server.url("/redirect?to=" + encoded(c.to)), headers, "t0ken", {}, {}});
    ASSERT_TRUE(result.ok()) << result.failure().message;
    EXPECT_EQ(result.response().status, 200);
    const auto seen = c.lands_on->seen();
    ASSERT_EQ(seen.size(), before + 1);
    EXPECT_EQ(seen.back().path, "/echo");
    EXPECT_EQ(seen.back().header("Authorization").has_value(), c.keeps_credentials);
    EXPECT_EQ(seen.back().header("X-Api-Key").has_value(), c.keeps_credentials);
    EXPECT_EQ(seen.back().header("X-Client"), "desk");
  }
}

// Anything but a GET gets the redirect itself back, and nothing (no body, no bearer) goes to
// the Location; a GET follows every kind of redirect as a GET.
TEST_F(HttpClientTest, OnlyAGetFollowsARedirect) {
  struct Case {
    Method method;
    int status;
    const char* method_name;
  };
  const Case cases[] = {
      {Method::post, 307, "POST"}, {Method::post, 308, "POST"}, {Method::post, 303, "POST"},
      {Method::post, 301, "POST"}, {Method::put, 307, "PUT"},   {Method::del, 308, "DELETE"},
      {Method::get, 307, "GET"},   {Method::get, 303, "GET"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method_name) + " " + std::to_string(c.status));
    const std::size_t before = server.seen().size();
    const HttpBody body = c.method == Method::get ? HttpBody{} : HttpBody{JsonBody{Json{{"refreshToken", "r"}}}};
    const auto result = client.send(
        {c.method, server.url("/moved?status=" + std::to_string(c.status)), {}, "t0ken", body, {}});
    ASSERT_TRUE(result.ok()) << result.failure().message;
    const auto seen = server.seen();
    ASSERT_GT(seen.size(), before);
    EXPECT_EQ(seen[before].path, "/moved");
    if (c.method == Method::get) {
      EXPECT_EQ(result.response().status, 200);
      ASSERT_EQ(seen.size(), before + 2);
      EXPECT_EQ(seen.back().path, "/echo");
      EXPECT_EQ(seen.back().method, "GET");
    } else {
      EXPECT_EQ(result.response().status, c.status);
      EXPECT_EQ(result.response().header("Location"), "/echo");
      EXPECT_EQ(result.response().header("X-Reason"), "moved");
      EXPECT_EQ(result.response().body, "moved");
      EXPECT_EQ(seen.size(), before + 1);
    }
  }
}

TEST_F(HttpClientTest, FollowsAtMostTenRedirects) {
  struct Case {
    const char* name;
    int redirects;
    bool arrives;
  };
  const Case cases[] = {{"ten", 10, true}, {"eleven", 11, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = server.seen().size();
    const auto result = client.send({Method::get, server.url("/hops?left=" + std::to_string(c.redirects)), {}, {}, {}, {}});
    EXPECT_EQ(server.seen().size(), before + (c.arrives ? 1 : 0));
    if (c.arrives) {
      ASSERT_TRUE(result.ok()) << result.failure().message;
      EXPECT_EQ(result.response().body, "arrived");
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.failure().kind, HttpFailureKind::other);
      EXPECT_EQ(result.failure().message, "more than 10 redirects");
      EXPECT_FALSE(result.failure().answer_started);
    }
  }
}

// Each link answers well within the time-out; the whole chain does not.
TEST_F(HttpClientTest, TheTimeOutSpansAllTheRedirects) {
  const auto result = client.send({Method::get, server.url("/hops?left=3&pause=yes"), {}, {}, {}, 400ms});
  ASSERT_FALSE(result.ok()) << result.response().body;
  EXPECT_EQ(result.failure().kind, HttpFailureKind::timed_out) << result.failure().message;
  EXPECT_TRUE(server.seen().empty());
}

TEST_F(HttpClientTest, CapsTheAnswersBody) {
  struct Case {
    const char* name;
    std::string path;
    std::optional<std::size_t> cap;
    std::optional<std::string> failure;  // the message, or nothing when the body arrives whole
  };
  const Case cases[] = {
      {"declared over the cap", "/declared?length=4097", 4096, "the answer is larger than 4 KiB"},
      {"growing past the cap without a length", "/body?length=1048576", 4096, "the answer is larger than 4 KiB"},
      {"declared at the cap", "/body?length=4096&declared=yes", 4096, std::nullopt},
      {"at the cap without a length", "/body?length=4096", 4096, std::nullopt},
      {"a cap in bytes", "/body?length=3001", 3000, "the answer is larger than 3000 bytes"},
      {"the default cap when none is given",
       "/declared?length=" + std::to_string(HttpClient::kMaxBodyBytes + 1), std::nullopt,
       "the answer is larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request{Method::get, server.url(c.path), {}, {}, {}, 5s};
    request.max_body_bytes = c.cap;
    const auto result = client.send(request);
    if (!c.failure) {
      ASSERT_TRUE(result.ok()) << result.failure().message;
      EXPECT_EQ(result.response().body.size(), *c.cap);
      continue;
    }
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().kind, HttpFailureKind::too_large) << result.failure().message;
    EXPECT_EQ(result.failure().message, *c.failure);
    EXPECT_TRUE(result.failure().answer_started);
  }
}

TEST_F(HttpClientTest, RefusesSchemesOtherThanHttpAndHttps) {
  const auto file = std::filesystem::temp_directory_path() / "pommeray-http-test.txt";
  std::ofstream(file) << "local secret";
  const std::string file_url = "file://" + file.string();
  for (const std::string& url : std::vector<std::string>{server.url("/redirect?to=" + encoded(file_url)),
                                 server.url("/redirect?to=" + encoded(
                                                                  "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x")),
                                 file_url}) {
    SCOPED_TRACE(url);
    // A short time-out, should a wrongly followed ftp address wait for a greeting.
    const auto result = client.send({Method::get, url, {}, std::nullopt, {}, 5s});
    ASSERT_FALSE(result.ok()) << result.response().body;
    EXPECT_EQ(result.failure().kind, HttpFailureKind::other);
    EXPECT_FALSE(result.failure().message.empty());
  }
  std::filesystem::remove(file);
}

TEST_F(HttpClientTest, RefusesControlCharactersInHeadersWithoutSending) {
  struct Case {
    const char* name;
    std::vector<HttpHeader> headers;
    std::optional<std::string> bearer;
  };
  const Case cases[] = {
      {"CR LF in a value", {{"X-Note", "a\r\nX-Injected: 1"}}, std::nullopt},
      {"LF in a value", {{"X-Note", "a\nb"}}, std::nullopt},
      {"NUL in a value", {{"X-Note", std::string("a\0b", 3)}}, std::nullopt},
      {"CR LF in the bearer", {}, "t0ken\r\nX-Injected: 1"},
      {"a name that is no token", {{"X-Bad Name", "v"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = client.send({Method::get, server.url("/echo"), c.headers, c.bearer, {}, {}});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().kind, HttpFailureKind::invalid_request);
    EXPECT_EQ(result.failure().message.find("t0ken"), std::string::npos);
  }
  EXPECT_TRUE(server.seen().empty());
}

TEST_F(HttpClientTest, TellsFailuresApart) {
  // A port nobody listens on: bind one, then let it go.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  const int closed_port = ntohs(address.sin_port);
  ::close(fd);

  const auto refused = client.send({Method::get, "http://127.0.0.1:" + std::to_string(closed_port) + "/", {}, {}, {}, {}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure().kind, HttpFailureKind::unreachable);
  EXPECT_FALSE(refused.failure().answer_started);
  EXPECT_EQ(refused.failure().status, 0);

  const auto cut = client.send({Method::get, server.url("/cut"), {}, {}, {}, {}});
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(cut.failure().kind, HttpFailureKind::cut_off) << cut.failure().message;
  EXPECT_TRUE(cut.failure().answer_started);
  EXPECT_EQ(cut.failure().status, 200);

  const auto slow = client.send({Method::get, server.url("/slow"), {}, {}, {}, 200ms});
  ASSERT_FALSE(slow.ok());
  EXPECT_EQ(slow.failure().kind, HttpFailureKind::timed_out) << slow.failure().message;
  EXPECT_FALSE(refused.failure().request_sent);
  EXPECT_TRUE(slow.failure().request_sent);
}

TEST_F(HttpClientTest, SaysWhetherTheWholeBodyHadGoneOutWhenTheTimeRanOut) {
  // The server has taken all of it and is still at work.
  FormBody scan;
  scan.parts.push_back(FormPart::file("documents", "scan.pdf", "application/pdf", std::string(300'000, 'x')));
  const auto taken = client.send({Method::post, server.url("/slow"), {}, {}, std::move(scan), 300ms});
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.failure().kind, HttpFailureKind::timed_out) << taken.failure().message;
  EXPECT_TRUE(taken.failure().request_sent);

  // Nobody reads: a body larger than the sockets hold never gets out whole.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 1), 0);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string deaf = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  FormBody form;
  form.parts.push_back(FormPart::file("documents", "big.pdf", "application/pdf", std::string(64 << 20, 'x')));
  const auto stuck = client.send({Method::post, deaf, {}, {}, std::move(form), 500ms});
  ::close(fd);
  ASSERT_FALSE(stuck.ok());
  EXPECT_EQ(stuck.failure().kind, HttpFailureKind::timed_out) << stuck.failure().message;
  EXPECT_FALSE(stuck.failure().request_sent);
}

TEST_F(HttpClientTest, SendsEachMethodWithItsBody) {
  struct Case {
    Method method;
    HttpBody body;
    const char* method_name;
    std::string content_type;
    std::string sent;
  };
  const Case cases[] = {
      {Method::post, JsonBody{Json{{"refreshToken", "r"}}}, "POST", "application/json", R"({"refreshToken":"r"})"},
      {Method::put, RawBody{std::string("\x00\xff", 2), "application/octet-stream"}, "PUT", "application/octet-stream",
       std::string("\x00\xff", 2)},
      {Method::post, std::monostate{}, "POST", "", ""},
      {Method::del, std::monostate{}, "DELETE", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method_name);
    const auto result = client.send({c.method, server.url("/echo"), {}, {}, c.body, {}});
    ASSERT_TRUE(result.ok()) << result.failure().message;
    const auto seen = server.seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().method, c.method_name);
    EXPECT_EQ(seen.back().header("Content-Type").value_or(""), c.content_type);
    EXPECT_EQ(seen.back().body, c.sent);
  }
}

TEST_F(HttpClientTest, SendsAMultipartForm) {
  const std::string pdf("%PDF-1.7\n\x00\x01\x02", 12);
  const std::string page("\xff\xd8\xff\xe0", 4);
  const auto result = client.send({Method::post, server.url("/echo"), {}, "t0ken",
                                   FormBody{{FormPart::text("name", "Scanned on this computer"),
                                             FormPart::file("file", "scan 1.pdf", "application/pdf", pdf),
                                             FormPart::text("pageCount", "2"),
                                             FormPart::file("pages", "page-1.jpg", "image/jpeg", page),
                                             FormPart::file("pages", "page-2.jpg", "image/jpeg", page)}},
                                   {}});
  ASSERT_TRUE(result.ok()) << result.failure().message;
  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  const auto& files = seen[0].files;
  ASSERT_EQ(files.count("name"), 1u);
  EXPECT_EQ(files.find("name")->second.content, "Scanned on this computer");
  EXPECT_TRUE(files.find("name")->second.filename.empty());
  ASSERT_EQ(files.count("file"), 1u);
  EXPECT_EQ(files.find("file")->second.filename, "scan 1.pdf");
  EXPECT_EQ(files.find("file")->second.content_type, "application/pdf");
  EXPECT_EQ(files.find("file")->second.content, pdf);
  EXPECT_EQ(files.find("pageCount")->second.content, "2");
  EXPECT_EQ(files.count("pages"), 2u);
  EXPECT_EQ(files.find("pages")->second.content, page);
}

// A server of raw sockets that keeps its connections open between requests, answers a GET
// with 200, and drops the connection without a word once it has read a whole POST: what a
// service does that takes a request and goes away before it can answer.
class DropsEveryPost {
 public:
  DropsEveryPost() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 8);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      for (;;) {
        const int connection = ::accept(fd_, nullptr, nullptr);
        if (connection < 0) return;
        std::lock_guard lock(mutex_);
        connections_.push_back(connection);
        servers_.emplace_back([this, connection] { serve(connection); });
      }
    });
  }
  ~DropsEveryPost() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
    std::lock_guard lock(mutex_);
    for (const int connection : connections_) ::shutdown(connection, SHUT_RDWR);
    for (auto& server : servers_) server.join();
    for (const int connection : connections_) ::close(connection);
  }
  DropsEveryPost(const DropsEveryPost&) = delete;
  DropsEveryPost& operator=(const DropsEveryPost&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int posts() const { return posts_; }

 private:
  // Requests one after another on one connection, until a POST has been read whole.
  void serve(int connection) {
    std::string pending;
    char buffer[4096];
    for (;;) {
      const auto end = pending.find("\r\n\r\n");
      if (end == std::string::npos) {
        const auto got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        pending.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      const std::string head = pending.substr(0, end);
      std::size_t body = 0;
      if (const auto at = head.find("Content-Length: "); at != std::string::npos) body = std::stoul(head.substr(at + 16));
      while (pending.size() < end + 4 + body) {
        const auto got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        pending.append(buffer, static_cast<std::size_t>(got));
      }
      pending.erase(0, end + 4 + body);
      if (head.starts_with("POST ")) {
        ++posts_;
        ::shutdown(connection, SHUT_RDWR);  // taken, and not a word back
        return;
      }
      const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
      ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<int> posts_{0};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<int> connections_;
  std::vector<std::thread> servers_;
};

TEST_F(HttpClientTest, ARequestThatIsNotAGetIsNeverSentTwice) {
  // A connection the service closed unanswered once the whole request had reached it: libcurl
  // sends a request again by itself when the connection was one it had used before, and the
  // service would then have a scan twice. The GET before leaves such a connection.
  DropsEveryPost server;
  ASSERT_TRUE(client.send({Method::get, server.url("/warm"), {}, {}, {}, {}}).ok());
  FormBody scan;
  scan.parts.push_back(FormPart::file("documents", "scan.pdf", "application/pdf", std::string(2000, 'x')));
  const auto dropped = client.send({Method::post, server.url("/upload"), {}, {}, std::move(scan), {}});
  ASSERT_FALSE(dropped.ok());
  EXPECT_FALSE(dropped.failure().answer_started);
  EXPECT_TRUE(dropped.failure().request_sent);
  EXPECT_EQ(server.posts(), 1);
}

TEST_F(HttpClientTest, OneClientServesManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> answered{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, copy = client] {
      for (int i = 0; i < 10; ++i) {
        if (copy.send({Method::get, server.url("/echo"), {}, {}, {}, {}}).ok()) ++answered;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(answered, 80);
}

// What a stream handed over, and how it ended.
struct Streamed {
  std::vector<long> heads;
  std::string body;
  std::size_t chunks = 0;
  std::optional<HttpFailure> failure;
};

struct StreamCase {
  const char* name = "";
  std::string path = {};
  std::optional<std::size_t> cap = {};
  bool stop_at_head = false;
  bool stop_at_first_chunk = false;
  std::vector<long> heads = {};
  std::optional<std::string> body = {};  // none: not checked
  std::size_t body_size = 0;             // 0: not checked
  std::optional<HttpFailureKind> failure = {};
  bool answer_started = true;
};

class HttpStream : public HttpClientTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(HttpStream, HandsTheAnswerOver) {
  const StreamCase& c = GetParam();
  Streamed got;
  HttpRequest request{Method::get, server.url(c.path), {}, "token", {}, {}};
  request.max_body_bytes = c.cap;
  got.failure = client.stream(request, {
      [&](const HttpHead& head) {
        got.heads.push_back(head.status);
        return !c.stop_at_head;
      },
      [&](std::string_view chunk) {
        got.body.append(chunk);
        ++got.chunks;
        return !c.stop_at_first_chunk;
      }});
  EXPECT_EQ(got.heads, c.heads);
  if (c.body) {
    EXPECT_EQ(got.body, *c.body);
  }
  if (c.body_size != 0) {
    EXPECT_EQ(got.body.size(), c.body_size);
  }
  if (c.stop_at_first_chunk) {
    EXPECT_EQ(got.chunks, 1U);
  }
  ASSERT_EQ(got.failure.has_value(), c.failure.has_value()) << (got.failure ? got.failure->message : "");
  if (c.failure) {
    EXPECT_EQ(got.failure->kind, *c.failure) << got.failure->message;
    EXPECT_EQ(got.failure->answer_started, c.answer_started);
  }
}

constexpr std::size_t k20MiB = std::size_t{20} * 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(Table, HttpStream, ::testing::Values(
    StreamCase{.name = "whole", .path = "/echo", .heads = {200}, .body = R"({"id":"b-1"})"},
    StreamCase{.name = "refusal", .path = "/missing", .heads = {404}, .body = "not here"},
    StreamCase{.name = "redirects_reach_no_handler", .path = "/hops?left=2", .heads = {200}, .body = "arrived"},
    StreamCase{.name = "no_cap_of_its_own", .path = "/body?length=" + std::to_string(k20MiB), .heads = {200},
               .body_size = k20MiB},
    StreamCase{.name = "the_callers_cap", .path = "/body?length=5000", .cap = 4096, .heads = {200},
               .failure = HttpFailureKind::too_large},
    StreamCase{.name = "cut_off", .path = "/cut", .heads = {200}, .body = "0123456789",
               .failure = HttpFailureKind::cut_off},
    StreamCase{.name = "stopped_at_the_head", .path = "/echo", .stop_at_head = true, .heads = {200}, .body = "",
               .failure = HttpFailureKind::stopped},
    StreamCase{.name = "stopped_at_a_chunk", .path = "/body?length=100000", .stop_at_first_chunk = true,
               .heads = {200}, .failure = HttpFailureKind::stopped}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, AStreamHandsOverTheBodyWhileItIsStillArriving) {
  // The server sends its second piece only once the first has reached the handler: a client
  // that waited for the whole body would never see it.
  std::string body;
  const auto failure = client.stream({Method::get, server.url("/drip"), {}, {}, {}, 5s}, {
      [](const HttpHead& head) { return head.header("content-type") == "application/pdf"; },
      [&](std::string_view chunk) {
        if (body.empty()) server.let_drip_go();
        body.append(chunk);
        return true;
      }});
  EXPECT_FALSE(failure.has_value()) << failure->message;
  EXPECT_EQ(body, "first-second");
}

// A stream has no overall time-out: its head must come in time, then its body must keep coming.
TEST_F(HttpClientTest, AStreamWaitsAsLongAsItsBodyKeepsComing) {
  struct Case {
    const char* name;
    std::string path;
    std::optional<std::string> failure;  // its message; none: the body arrived whole
    bool answer_started = true;
  };
  const Case cases[] = {
      {"slow_but_steady_outlives_the_time_out", "/trickle?pieces=8&gap=100", std::nullopt},
      {"a_stalled_body", "/declared?length=100", "the answer brought less than 2 bytes in 400 ms"},
      {"no_head_in_time", "/slow", "no answer came in time", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request{Method::get, server.url(c.path), {}, {}, {}, 300ms};
    request.low_speed = LowSpeed{2, 400ms};
    std::string body;
    const auto failure =
        client.stream(request, {[](const HttpHead&) { return true; }, [&](std::string_view chunk) {
                                  body.append(chunk);
                                  return true;
                                }});
    if (!c.failure) {
      EXPECT_FALSE(failure.has_value()) << failure->message;
      EXPECT_EQ(body, "xxxxxxxx");
      continue;
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, HttpFailureKind::timed_out);
    EXPECT_EQ(failure->message, *c.failure);
    EXPECT_EQ(failure->answer_started, c.answer_started);
  }
}

TEST_F(HttpClientTest, AStreamAsksWhetherToGoOnWhileNothingArrives) {
  // The head is in and the body never comes: the second question after the head ends it.
  bool head = false;
  int asked = 0;
  const auto failure = client.stream({Method::get, server.url("/declared?length=100"), {}, {}, {}, 5s},
                                     {[&](const HttpHead&) { return head = true; }, [](std::string_view) { return true; },
                                      [&] { return !head || ++asked < 2; }});
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, HttpFailureKind::stopped);
  EXPECT_TRUE(failure->answer_started);
}

TEST_F(HttpClientTest, AStreamThatCannotConnectNeverReachesItsHandlers) {
  bool called = false;
  const auto failure = client.stream({Method::get, "http://127.0.0.1:1/", {}, {}, {}, {}},
                                     {[&](const HttpHead&) { return called = true; },
                                      [&](std::string_view) { return called = true; }});
  ASSERT_TRUE(failure.has_value());
  EXPECT_FALSE(failure->answer_started);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace pommeray::platform
