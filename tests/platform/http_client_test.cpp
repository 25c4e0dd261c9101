#include <httplib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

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
      {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.method, req.path, req.headers, req.body, req.files});
      }
      res.set_content(R"({"id":"b-1"})", "application/json");
    };
    server_.Get("/echo", record);
    server_.Post("/echo", record);
    server_.Put("/echo", record);
    server_.Delete("/echo", record);
    server_.Get("/missing", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.method, req.path, req.headers, req.body, {}});
      }
      res.status = 404;
      res.set_header("X-Reason", "gone");
      res.set_content("not here", "text/plain");
    });
    server_.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect(req.get_param_value("to"));
    });
    server_.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100'000, "application/octet-stream",
                               [](size_t, size_t, httplib::DataSink& sink) {
                                 sink.write("0123456789", 10);
                                 return false;  // the connection breaks off here
                               });
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      cv_.wait_for(lock, 10s, [&] { return released_; });
      res.set_content("late", "text/plain");
    });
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

  int port() const { return listener_->port(); }
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return listener_->origin(host) + path;
  }

  std::vector<Seen> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  httplib::Server server_;
  std::optional<pommeray::testing::LoopbackListener> listener_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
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

TEST_F(HttpClientTest, BearerFollowsARedirectOnlyToTheSameHost) {
  LoopbackServer other;
  struct Case {
    const char* name;
    std::string to;
    const LoopbackServer* lands_on;
    bool keeps_bearer;
  };
  const Case cases[] = {
      {"same host", "/echo", &server, true},
      {"another host", other.url("/echo", "localhost"), &other, false},
      {"another port", other.url("/echo"), &other, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = c.lands_on->seen().size();
    const auto result =
        client.send({Method::get, server.url("/redirect?to=" + encoded(c.to)), {}, "t0ken", {}, {}});
    ASSERT_TRUE(result.ok()) << result.failure().message;
    EXPECT_EQ(result.response().status, 200);
    const auto seen = c.lands_on->seen();
    ASSERT_EQ(seen.size(), before + 1);
    EXPECT_EQ(seen.back().path, "/echo");
    EXPECT_EQ(seen.back().header("Authorization").has_value(), c.keeps_bearer);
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

  const auto cut = client.send({Method::get, server.url("/cut"), {}, {}, {}, {}});
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(cut.failure().kind, HttpFailureKind::cut_off) << cut.failure().message;
  EXPECT_TRUE(cut.failure().answer_started);

  const auto slow = client.send({Method::get, server.url("/slow"), {}, {}, {}, 200ms});
  ASSERT_FALSE(slow.ok());
  EXPECT_EQ(slow.failure().kind, HttpFailureKind::timed_out) << slow.failure().message;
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

}  // namespace
}  // namespace pommeray::platform
