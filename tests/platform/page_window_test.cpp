// The outside-page window against a real display and a loopback page; CTest runs the Display*
// suites under Xvfb.
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>
#include "platform/host_page_windows.h"
#include "platform/host_windows.h"
#include "platform/main_thread.h"
#include "platform/page_network_hooks.h"
#include "platform/webview_host.h"
#include "tests/platform/display_loop.h"
#include "tests/platform/download_watch.h"
#include "tests/platform/test_folder.h"
#include "tests/support/loopback_server.h"

namespace pommeray::platform {
namespace {

using testing_support::display_ready;
using testing_support::pump_until;

namespace fs = std::filesystem;
using testing_support::fresh_folder;
using PlainJson = nlohmann::json;  // compared without regard to key order

TEST(TestPageProxy, OnlyAPlainLoopbackProxyIsTaken) {
  struct Case {
    const char* address;
    bool taken;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", true},
      {"http://127.0.0.1:1", true},
      {"http://127.0.0.1:65535", true},
      {"http://127.0.0.1:65536", false},
      {"http://127.0.0.1:080", false},
      {"http://127.0.0.1:", false},
      {"http://127.0.0.1", false},
      {"http://127.0.0.1:8080/", false},
      {"http://127.0.0.1:80x", false},
      {"http://127.0.0.1.evil.example:8080", false},
      {"http://localhost:8080", false},
      {"https://127.0.0.1:8080", false},
      {"socks5://127.0.0.1:1080", false},
      {"http://user@127.0.0.1:8080", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(loopback_proxy_address(c.address), c.taken) << c.address;
}

// The fixture's helpers look the window up by this one label, so a test that wants a second window
// destroys the first before it calls open() again.
constexpr const char* kLabel = "quarro";
// Each frame notes where it ran; the page's own script reads what the top one noted.
constexpr const char* kInitScript = "window.__initAt = location.pathname;";
// The head script copies __initAt while the document is still being parsed, so __pageSaw holds
// "/top" only if the init script ran before the page's own. The iframe makes each load of /top ask
// for /frame as well.
constexpr const char* kTopPage =
    "<!doctype html><html><head><script>window.__pageSaw = window.__initAt;</script></head>"
    "<body><iframe src=\"/frame\"></iframe></body></html>";

// A loopback port that only counts who connects: the host a filter refuses.
class RefusedHost {
 public:
  RefusedHost() {
    // Non-blocking, so that accept() in reached() returns at once with -1 when nobody is waiting.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The port stays zero here, which lets bind() pick a free one; getsockname() below reads back
    // which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), size), 0);
    // The kernel completes connections into this queue without an accept(), so one made at any
    // earlier moment of the test is still there for reached() to find.
    EXPECT_EQ(::listen(fd_, 8), 0);
    EXPECT_EQ(::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size), 0);
    origin_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  }
  ~RefusedHost() { ::close(fd_); }
  RefusedHost(const RefusedHost&) = delete;
  RefusedHost& operator=(const RefusedHost&) = delete;

  const std::string& origin() const { return origin_; }
  // Whether anyone has connected by now.
  bool reached() const {
    // Takes one waiting connection off the queue, so a second call answers for a further
    // connection and not for the same one.
    const int peer = ::accept(fd_, nullptr, nullptr);
    if (peer < 0) return false;
    ::close(peer);
    return true;
  }

 private:
  int fd_ = -1;
  std::string origin_;
};

// What the loopback page was asked for.
struct Seen {
  std::string path;
  std::string cookie;
};

// Requests reach the handlers on the server's own threads, so seen_ goes through mutex_. The
// navigation filter fills asked_ on the main thread, where the tests read it, and needs no lock.
class DisplayPageWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp() with host_ still null, which is what TearDown() tests for.
    if (!display_ready()) GTEST_SKIP() << "no display";
    mark_main_thread();
    folder_ = fresh_folder("data");
    server_.Get("/top", [this](const httplib::Request& req, httplib::Response& res) {
      note(req);
      res.set_content(kTopPage, "text/html");
    });
    server_.Get("/frame", [this](const httplib::Request& req, httplib::Response& res) {
      note(req);
      res.set_content("<!doctype html><p>frame</p>", "text/html");
    });
    server_.Get("/sign-in", [this](const httplib::Request& req, httplib::Response& res) {
      note(req);
      // Max-Age makes this a lasting cookie. A session cookie would end with the browsing session
      // and could not show that the folder keeps data from one window to the next.
      res.set_header("Set-Cookie", "signin=yes; Max-Age=3600; Path=/");
      res.set_content("<!doctype html><p>signed in</p>", "text/html");
    });
    // As a proxy: the request names the whole address.
    server_.Get(R"(http://quarro\.test/proxied)", [this](const httplib::Request& req, httplib::Response& res) {
      note(req);
      res.set_content("<!doctype html><p>through the proxy</p>", "text/html");
    });
    server_.Get("/attachment", [this](const httplib::Request& req, httplib::Response& res) {
      note(req);
      res.set_header("Content-Disposition", "attachment; filename=\"dropped.txt\"");
      res.set_content("a file nobody asked for", "text/plain");
    });
    server_.Get(R"(/other.*)", [this](const httplib::Request& req, httplib::Response& res) {
      note(req);
      res.set_content("<!doctype html><p>elsewhere</p>", "text/html");
    });
    // The routes are all set before the listener exists. origin() needs the listener, so spec()
    // can be used only from here on.
    listener_ = std::make_unique<testing::LoopbackListener>(server_);

    HostOptions options;
    options.identifier = "com.pommeray.desktop.dev";
    options.website_data_dir = (folder_ / "main-webview").string();
    // The main window's scripts: none of them may reach a page window.
    static constexpr std::string_view kBridge = "window.__DRUVO_DESKTOP__ = {};";
    static constexpr std::string_view kRelay = "window.__druvoRelay = {};";
    host_ = std::make_unique<WebviewHost>(
        nullptr, options, [](std::string_view) { return std::optional<AssetAnswer>(); },
        HostScripts{kBridge, kRelay, kBridge});
    windows_ = std::make_unique<HostPageWindows>(*host_);
  }

  void TearDown() override {
    // TearDown() also runs after a skipped SetUp(), when there is nothing to take down.
    if (!host_) return;
    (void)windows_->destroy(kLabel);  // before the host: its windows point to it
    windows_.reset();
    host_.reset();
  }

  void note(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    seen_.push_back({req.path, req.get_header_value("Cookie")});
  }
  // Returns a copy made under the lock, so callers can walk it while the server's threads go on
  // adding.
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  int requests_for(const std::string& path) {
    int n = 0;
    for (const auto& s : seen())
      if (s.path == path) ++n;
    return n;
  }

  std::string origin() const { return listener_->origin(); }

  // Gives the settings the tests share. The filter holds this fixture's pointer, so the window has
  // to be gone before the fixture is; TearDown() sees to that.
  PageWindowSpec spec(const std::string& path, const fs::path& data_dir) {
    PageWindowSpec s;
    s.label = kLabel;
    s.url = origin() + path;
    s.title = "Quarro — Vantrelle";
    s.width = 1180;
    s.height = 820;
    s.min_width = 720;
    s.min_height = 540;
    s.data_dir = data_dir.string();
    s.init_script = kInitScript;
    // Only the loopback page's own host, and about: for the frames; asked on the main thread.
    s.allow_navigation = [this, prefix = origin() + "/"](std::string_view address) {
      // Noted before the verdict, so that was_asked() finds refused addresses as well as allowed
      // ones.
      asked_.emplace_back(address);
      return address.starts_with(prefix) || address.starts_with("about:");
    };
    return s;
  }

  // Looked up afresh on each call, because tests destroy the window and build another under the
  // same label.
  WebKitWebView* view() { return page_window_view(host_->window(kLabel)); }

  // Builds the window and waits until its first page has loaded.
  void open(const std::string& path, const fs::path& data_dir) {
    ASSERT_EQ(windows_->create(spec(path, data_dir)), std::nullopt);
    ASSERT_NE(view(), nullptr);
    wait_for_load();
  }
  // Connects only after the load was asked for. That is early enough, because the finished event
  // arrives through the main loop, which does not run again until pump_until().
  void wait_for_load() {
    auto loaded = std::make_shared<bool>(false);
    // The handler owns its own shared_ptr to the flag, freed with the closure. If the wait fails
    // and this function returns before disconnecting, a late event still writes to live memory.
    const gulong id = g_signal_connect_data(
        view(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
          // WebKit sends this event after a failed load too, so it says that the load ended and
          // not that it succeeded.
          if (event == WEBKIT_LOAD_FINISHED) **static_cast<std::shared_ptr<bool>*>(data) = true;
        }),
        new std::shared_ptr<bool>(loaded), +[](gpointer data, GClosure*) {
          delete static_cast<std::shared_ptr<bool>*>(data);
        },
        G_CONNECT_DEFAULT);
    ASSERT_TRUE(pump_until([&] { return *loaded; })) << "the page did not load";
    g_signal_handler_disconnect(view(), id);
  }

  // Runs script from a worker thread, as the bridge does, and waits for the answer.
  ScriptAnswer run(const std::string& script, std::size_t max_length = 1024 * 1024) {
    // The callback shares ownership of both results, so an answer that comes after the wait has
    // given up does not write to a dead stack frame.
    auto answer = std::make_shared<std::optional<ScriptAnswer>>();
    auto on_main = std::make_shared<bool>(false);
    // The join blocks the main thread, so it ends only because run_script() returns without
    // waiting for the answer, which is delivered later, while pump_until() runs the loop. It also
    // lets the thread use script by reference.
    std::thread([&] {
      windows_->run_script(kLabel, script, max_length, [answer, on_main](ScriptAnswer a) {
        *on_main = on_main_thread();
        *answer = std::move(a);
      });
    }).join();
    EXPECT_TRUE(pump_until([&] { return answer->has_value(); })) << "no answer to " << script;
    EXPECT_TRUE(*on_main) << "answered off the main thread";
    return answer->value_or(ScriptDropped{});
  }
  // The page writes the value as JSON text, as the driving scripts do.
  PlainJson run_for_json(const std::string& expression) {
    // The page has to turn the value into text itself, since run_script() gives back only strings:
    // an object such as ({b: [1, 'x']}) would come back as ScriptUnreadable.
    const ScriptAnswer answer = run("JSON.stringify(" + expression + ")");
    const auto* value = std::get_if<ScriptValue>(&answer);
    EXPECT_NE(value, nullptr) << expression;
    // With exceptions off, text that is not JSON gives a discarded value instead of throwing out
    // of the test.
    return value ? PlainJson::parse(value->text, nullptr, false) : PlainJson();
  }

  bool was_asked(const std::string& address) {
    for (const auto& a : asked_)
      if (a == address) return true;
    return false;
  }

  // Members are destroyed in reverse order: the windows before the host, and the server before the
  // lock and the lists its handlers write to.
  fs::path folder_;
  std::mutex mutex_;
  std::vector<Seen> seen_;
  std::vector<std::string> asked_;
  httplib::Server server_;
  std::unique_ptr<testing::LoopbackListener> listener_;
  std::unique_ptr<WebviewHost> host_;
  std::unique_ptr<HostPageWindows> windows_;
};

// The three values tell separate things: "page" that the init script ran before the page's own
// script, "frame" that it ran in the iframe too, and all of them that run() shares the page's
// world, since it can read globals the page set.
TEST_F(DisplayPageWindow, TheInitScriptRunsInEachFrameInThePagesOwnWorldAndNothingOfOursElse) {
  open("/top", folder_ / "quarro-webview");
  EXPECT_FALSE(windows_->visible(kLabel)) << "built shown";
  EXPECT_STREQ(gtk_window_get_title(host_->window(kLabel)), "Quarro — Vantrelle");

  EXPECT_EQ(run_for_json("({top: window.__initAt, page: window.__pageSaw,"
                         " frame: document.querySelector('iframe').contentWindow.__initAt})"),
            (PlainJson{{"top", "/top"}, {"page", "/top"}, {"frame", "/frame"}}));
  EXPECT_EQ(run_for_json("({bridge: typeof window.__DRUVO_DESKTOP__, relay: typeof window.__druvoRelay,"
                         " channel: !!(window.webkit && window.webkit.messageHandlers &&"
                         " window.webkit.messageHandlers.druvo)})"),
            (PlainJson{{"bridge", "undefined"}, {"relay", "undefined"}, {"channel", false}}));

  // From a worker, as the bridge asks: it waits while the main loop answers.
  std::optional<std::string> address;
  std::atomic<bool> answered{false};
  std::thread worker([&] {
    address = windows_->current_address(kLabel);
    answered = true;
  });
  // The loop has to run before the join: current_address() waits for the main thread, so joining
  // first would leave each waiting for the other. The flag is atomic because it is polled while
  // the worker runs; address is read only after the join.
  EXPECT_TRUE(pump_until([&] { return answered.load(); }));
  worker.join();
  EXPECT_EQ(address, origin() + "/top");
}

TEST_F(DisplayPageWindow, AScriptAnswersWithOneTextNoLongerThanTheCallerTakesOrIsRefused) {
  open("/top", folder_ / "quarro-webview");
  enum class Want { text, unreadable, refused };
  struct Case {
    const char* name;
    const char* script;
    Want want;
    const char* text = "";  // the text, or a part of the refusal's reason
  };
  // Every row runs with a limit of 24 UTF-16 units. The JSON row is 22 units long and fits; 23 x's
  // and the truck are 24 characters but 25 units, one too many. Values that are not strings are
  // not converted: 2.5 is unreadable, not "2.5".
  const Case cases[] = {
      {"a string", "'Quarro ' + 'page'", Want::text, "Quarro page"},
      {"JSON text", "JSON.stringify({b: [1, 'x'], a: null})", Want::text, R"({"b":[1,"x"],"a":null})"},
      {"beyond ASCII", "'caf\\u00e9 \\u2014 \\ud83d\\ude9a'", Want::text, "café — 🚚"},
      {"as long as the caller takes", "'x'.repeat(24)", Want::text, "xxxxxxxxxxxxxxxxxxxxxxxx"},
      {"longer than the caller takes", "'x'.repeat(25)", Want::unreadable},
      // Counted in UTF-16 code units, as the page counts: the truck is two.
      {"longer in code units", "'x'.repeat(23) + '\\ud83d\\ude9a'", Want::unreadable},
      {"an object", "({b: [1, 'x']})", Want::unreadable},
      {"a number", "2.5", Want::unreadable},
      {"undefined", "undefined", Want::unreadable},
      {"a thrown error", "throw new Error('no token here')", Want::refused, "no token here"},
      {"not a script", "({", Want::refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptAnswer answer = run(c.script, 24);
    switch (c.want) {
      case Want::text: {
        const auto* value = std::get_if<ScriptValue>(&answer);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->text, c.text);
        break;
      }
      case Want::unreadable:
        EXPECT_TRUE(std::holds_alternative<ScriptUnreadable>(answer));
        break;
      case Want::refused: {
        const auto* refused = std::get_if<ScriptRefused>(&answer);
        ASSERT_NE(refused, nullptr);
        EXPECT_FALSE(refused->reason.empty());
        EXPECT_NE(refused->reason.find(c.text), std::string::npos) << refused->reason;
        break;
      }
    }
  }
}

TEST_F(DisplayPageWindow, ARefusedNavigationOfAnyFrameLeavesThePageWhereItWas) {
  RefusedHost elsewhere;
  open("/top", folder_ / "quarro-webview");

  const std::string by_call = elsewhere.origin() + "/by-call";
  // No error comes back even though the address will be refused: the verdict falls later, when
  // WebKit asks allow_navigation. Waiting for was_asked() keeps the checks below from running
  // before that.
  EXPECT_EQ(windows_->navigate(kLabel, by_call), std::nullopt);
  ASSERT_TRUE(pump_until([&] { return was_asked(by_call); }));

  const std::string by_page = elsewhere.origin() + "/by-page";
  (void)run("location.href = '" + by_page + "'; 0");
  ASSERT_TRUE(pump_until([&] { return was_asked(by_page); }));

  const std::string in_frame = elsewhere.origin() + "/in-frame";
  (void)run("document.querySelector('iframe').src = '" + in_frame + "'; 0");
  ASSERT_TRUE(pump_until([&] { return was_asked(in_frame); }));

  EXPECT_EQ(windows_->current_address(kLabel), origin() + "/top");
  // The frame's path can be read only while it shares the page's origin. Had it moved to the other
  // port, the access would be cross-origin and the script would throw.
  EXPECT_EQ(run_for_json("[location.pathname, document.querySelector('iframe').contentWindow.location.pathname]"),
            (PlainJson{"/top", "/frame"}));

  // An allowed navigation after them: whatever they had started would have reached the host by its end.
  EXPECT_EQ(windows_->navigate(kLabel, origin() + "/frame"), std::nullopt);
  wait_for_load();
  EXPECT_EQ(windows_->current_address(kLabel), origin() + "/frame");
  EXPECT_FALSE(elsewhere.reached()) << "a refused address was connected to";
}

TEST_F(DisplayPageWindow, AScriptOfAWindowThatIsGoneIsDropped) {
  open("/top", folder_ / "quarro-webview");

  // Destroyed before WebKit could answer: the answer is dropped, whatever WebKit says later.
  std::optional<ScriptAnswer> in_flight;
  // Called on the main thread with no turn of the loop before destroy(), so the answer cannot have
  // been delivered by then.
  windows_->run_script(kLabel, "'2'", 16, [&](ScriptAnswer a) { in_flight = std::move(a); });
  EXPECT_EQ(windows_->destroy(kLabel), std::nullopt);
  // A dropped script is still answered, through the main loop, so a caller waiting for it is not
  // left hanging.
  ASSERT_TRUE(pump_until([&] { return in_flight.has_value(); }));
  EXPECT_TRUE(std::holds_alternative<ScriptDropped>(*in_flight));

  EXPECT_TRUE(std::holds_alternative<ScriptDropped>(run("1 + 1")));
  EXPECT_EQ(host_->window(kLabel), nullptr);
  EXPECT_FALSE(windows_->exists(kLabel));
  EXPECT_FALSE(windows_->visible(kLabel));
  EXPECT_EQ(windows_->current_address(kLabel), std::nullopt);
  // On a missing window the queries above answer with false or nothing, while the commands show()
  // and destroy() return an error.
  EXPECT_NE(windows_->show(kLabel), std::nullopt);
  EXPECT_NE(windows_->destroy(kLabel), std::nullopt);
}

TEST_F(DisplayPageWindow, ACloseRuleReachesWindowsBuiltUnderItsLabelLater) {
  HostWindows shell_windows(*host_);
  int asked = 0;
  bool let_close = false;
  // False because no window has this label yet; the rule is kept all the same and asked once one
  // is built. What the rule returns decides whether the close goes ahead.
  EXPECT_FALSE(shell_windows.on_close_request(kLabel, [&] {
    ++asked;
    return let_close;
  }));
  const auto close_and_wait = [&](int times) {
    // gtk_window_close() does nothing for a window that is not realised, and page windows are
    // built hidden, so it is shown first. The number waited for is the total so far, not the calls
    // of this round.
    ASSERT_TRUE(shell_windows.show(kLabel));
    gtk_window_close(host_->window(kLabel));
    ASSERT_TRUE(pump_until([&] { return asked == times; }));
  };

  open("/top", folder_ / "quarro-webview");
  close_and_wait(1);
  EXPECT_TRUE(windows_->visible(kLabel)) << "the rule kept it open";

  ASSERT_EQ(windows_->destroy(kLabel), std::nullopt);
  open("/top", folder_ / "quarro-webview");
  // The count goes on from 1 to 2 in a rebuilt window, though the rule was registered only once.
  close_and_wait(2);
  EXPECT_TRUE(shell_windows.exists(kLabel));

  let_close = true;
  close_and_wait(3);
  EXPECT_TRUE(pump_until([&] { return !shell_windows.exists(kLabel); }));
}

TEST_F(DisplayPageWindow, ItsBrowsingDataIsKeptInTheFolderItWasGiven) {
  const fs::path data_dir = folder_ / "local" / "com.pommeray.desktop.dev" / "quarro-webview";
  // The test makes none of the folders from "local" down, so building the window has to create the
  // whole chain.
  open("/sign-in", data_dir);
  struct stat info{};
  ASSERT_EQ(::stat(data_dir.c_str(), &info), 0);
  // The folder holds sign-in cookies, so only its owner may enter it.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  ASSERT_EQ(windows_->destroy(kLabel), std::nullopt);
  open("/top", data_dir);
  ASSERT_FALSE(seen().empty());
  // The load ends only after the iframe's, so the last request noted is the one for /frame. The
  // cookie was set with Path=/ and goes with it.
  EXPECT_EQ(seen().back().path, "/frame");
  EXPECT_EQ(seen().back().cookie, "signin=yes") << "the sign-in did not outlive the window";

  ASSERT_EQ(windows_->destroy(kLabel), std::nullopt);
  open("/top", folder_ / "another-webview");
  EXPECT_EQ(seen().back().cookie, "") << "another folder shares the sign-in";
}

// What became of the downloads a page window's pages started.
TEST_F(DisplayPageWindow, EveryDownloadOfItsPagesIsRefusedBeforeAByteIsSaved) {
  open("/top", folder_ / "quarro-webview");
  // Ours runs first: the window's own handler was connected when the window was built.
  testing_support::DownloadWatch downloads{folder_ / "saved"};
  downloads.watch(webkit_web_view_get_context(view()));

  // An attachment the page goes to, a link with the download attribute, and one in a frame.
  (void)run("location.href = '/attachment'; 0");
  // The address is on the page's own origin and passes the navigation filter, so it is the
  // download itself that gets refused. Each download is waited for before the next starts, which
  // keeps the counts exact.
  ASSERT_TRUE(pump_until([&] { return downloads.ended == 1; }));
  (void)run("var a = document.createElement('a'); a.href = '/frame'; a.download = 'page.html';"
            " document.body.appendChild(a); a.click(); 0");
  // /frame is served as ordinary HTML, so here the link's download attribute alone makes it a
  // download.
  ASSERT_TRUE(pump_until([&] { return downloads.ended == 2; }));
  (void)run("document.querySelector('iframe').src = '/attachment'; 0");
  ASSERT_TRUE(pump_until([&] { return downloads.ended == 3; }));

  EXPECT_EQ(downloads.started, 3);
  EXPECT_EQ(downloads.cancelled, 3);
  EXPECT_TRUE(fs::is_empty(downloads.folder)) << "a download reached the disk";
  EXPECT_EQ(windows_->current_address(kLabel), origin() + "/top");
}

TEST_F(DisplayPageWindow, TestBuildsSendPageWindowsThroughTheLoopbackProxyTheyAreGiven) {
  ::setenv(kTestPageProxyVariable, origin().c_str(), 1);
  PageWindowSpec proxied = spec("/top", folder_ / "quarro-webview");
  // Names under .test are reserved and do not resolve publicly, so the page can come only through
  // the proxy. The server's route matches because a proxy request carries the whole address as its
  // path.
  proxied.url = "http://quarro.test/proxied";
  proxied.allow_navigation = [](std::string_view address) { return address == "http://quarro.test/proxied"; };
  // The variable is set only around this call, so the window has to take the proxy while it is
  // being built.
  const auto built = windows_->create(proxied);
  ::unsetenv(kTestPageProxyVariable);
  ASSERT_EQ(built, std::nullopt);
  wait_for_load();
  EXPECT_EQ(windows_->current_address(kLabel), "http://quarro.test/proxied");
  EXPECT_EQ(requests_for("http://quarro.test/proxied"), 1);
}

}  // namespace
}  // namespace pommeray::platform
