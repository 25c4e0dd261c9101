/*
 * Checks the shared application state under failure and shutdown. One group breaks a member's lock
 * by throwing while it is held, then checks that reads fall back to a default and writes are
 * dropped. Another puts threads into the state's loop members and checks that stop_loops asks them
 * all to stop, reports back only after the last has ended, and keeps scanning loops from starting
 * later. A final test fixes the JSON text of a check result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "alerts/state.h"
#include "base/fakes/fake_clock.h"
#include "app/setup.h"
#include "app/state.h"
#include "platform/fakes/fake_app.h"
#include "scan/fakes/fake_shell_link.h"
#include "tests/support/gate.h"

namespace pommeray::app {
namespace {

using base::fakes::FakeClock;

class StateTest : public ::testing::Test {
 protected:
  // A holder whose work throws while it holds the member's lock.
  template <class G>
  static void break_lock(G& member) {
    // The exception passes through with() to the caller and leaves the member marked as broken,
    // the condition that the fallback tests need.
    EXPECT_THROW(member.with([](auto&) { throw std::runtime_error("holder failed"); }), std::runtime_error);
    ASSERT_TRUE(member.broken());
  }

  // The clock is declared before the state that is built with it, so it is also destroyed after
  // it.
  FakeClock clock;
  AppState state{platform::HttpClient::build(), clock};
};

TEST_F(StateTest, PendingRouteIsTakenOnceAndTheLastOneWins) {
  set_pending_route(state, "/settings/");
  set_pending_route(state, "/scanner/");
  // Only one route is kept: the second set replaces the first, and taking it empties the slot, so
  // the next take finds none.
  EXPECT_EQ(take_pending_route(state), "/scanner/");
  EXPECT_EQ(take_pending_route(state), std::nullopt);
}

TEST_F(StateTest, SessionCopiesReadNoneAndDropWritesOnceBroken) {
  using Getter = std::optional<std::string> (*)(const AppState&);
  using Setter = void (*)(AppState&, std::optional<std::string>);
  struct Case {
    const char* name;
    // A pointer to the member lets one table reach the lock behind each getter and setter pair.
    base::RwGuarded<std::optional<std::string>> AppState::*member;
    Getter get;
    Setter set;
  };
  const Case cases[] = {
      {"server_url", &AppState::server_url, get_server_url, set_server_url},
      {"access_token", &AppState::access_token, get_access_token, set_access_token},
      {"refresh_token", &AppState::refresh_token, get_refresh_token, set_refresh_token},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(state, "before");
    EXPECT_EQ(c.get(state), "before");
    break_lock(state.*c.member);
    EXPECT_EQ(c.get(state), std::nullopt);
    c.set(state, "after");
    EXPECT_EQ(c.get(state), std::nullopt);
    // The other copies are not touched by this one's broken lock.
    for (const auto& other : cases) {
      // Locks broken in earlier rounds stay broken, so those copies are skipped. The first round
      // tries two others, the second only refresh_token, and the third has none left.
      if (&other != &c && !(state.*other.member).broken()) {
        other.set(state, "fine");
        EXPECT_EQ(other.get(state), "fine");
      }
    }
  }
}

TEST_F(StateTest, BrokenSettingsLockGivesTheDefaultsAndDropsWrites) {
  Settings changed;
  changed.scanFolder = "/home/office/Scans";
  changed.watchEnabled = true;
  changed.lockAfterMinutes = 0;
  set_settings(state, changed);
  ASSERT_EQ(get_settings(state), changed);

  break_lock(state.settings);
  EXPECT_EQ(get_settings(state), Settings{});
  // The write is dropped silently instead of mending the lock, so the next read still gives the
  // defaults.
  set_settings(state, changed);
  EXPECT_EQ(get_settings(state), Settings{});
}

TEST_F(StateTest, BrokenZoomAndRouteLocksFallBack) {
  set_zoom(state, 1.25);
  EXPECT_EQ(get_zoom(state), 1.25);
  break_lock(state.zoom);
  // 1.0 is the fallback, not the last good value: the 1.25 stored before the break is no longer
  // returned.
  EXPECT_EQ(get_zoom(state), 1.0);
  set_zoom(state, 2.0);
  EXPECT_EQ(get_zoom(state), 1.0);

  // A route is stored before the break, so the empty answer shows that a waiting route is given
  // up, not merely that none was set.
  set_pending_route(state, "/alerts/");
  break_lock(state.pending_route);
  EXPECT_EQ(take_pending_route(state), std::nullopt);
  set_pending_route(state, "/later/");
  EXPECT_EQ(take_pending_route(state), std::nullopt);
}

// A loop that runs until it is asked to stop, and then ends once end_after lets it.
std::jthread loop_until_stopped(std::atomic<int>& stopped, testing::Gate* end_after = nullptr) {
  return std::jthread([&stopped, end_after](std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any cv;
    std::unique_lock lock(mutex);
    // The predicate is always false, so only a stop request ends this wait. The mutex and
    // condition variable can be local because nothing else signals them.
    cv.wait(lock, stop, [] { return false; });
    // Counted before the wait at the gate, so a loop held there already shows that it was asked to
    // stop.
    ++stopped;
    if (end_after != nullptr) end_after->wait();  // a save or a request still in flight
  });
}

TEST_F(StateTest, StoppingTheLoopsAsksEveryOneAndAnswersOnceTheLastHasEnded) {
  std::atomic<int> stopped{0};
  testing::Gate quarro_round_ends;
  state.watcher.loop = loop_until_stopped(stopped);
  state.scan_uploader = loop_until_stopped(stopped);
  state.alerts_loop = loop_until_stopped(stopped);
  // This loop alone is held at a gate, which keeps the shutdown unfinished until the test opens
  // it.
  state.quarro_loop = loop_until_stopped(stopped, &quarro_round_ends);
  state.lock.timer = loop_until_stopped(stopped);

  std::promise<void> done;
  stop_loops(state, [&done] { done.set_value(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (stopped < 5 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(stopped, 5) << "every loop is asked to stop at once";
  // With the gate still shut, done can't have been called yet; the zero wait only looks at the
  // future without blocking.
  auto all_ended = done.get_future();
  EXPECT_EQ(all_ended.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "one is still ending";

  quarro_round_ends.open();
  ASSERT_EQ(all_ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // Once done has been called the threads are already joined, so none of the members is joinable.
  for (auto* loop : {&state.watcher.loop, &state.scan_uploader, &state.alerts_loop, &state.quarro_loop, &state.lock.timer})
    EXPECT_FALSE(loop->joinable());
}

// Holds until done() or the limit, which only ends a failing test.
bool eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  // Asks once more, so a condition that comes true just as the time runs out still counts.
  return done();
}

TEST_F(StateTest, TheScanningLoopsStartedAfterAStopNeverStartAndThoseBeforeItAreStopped) {
  struct Case {
    const char* name;
    bool stop_while_the_queue_is_read;
  };
  for (const Case c : {Case{"a quit while the queue is still being read", true}, Case{"a quit once they run", false}}) {
    SCOPED_TRACE(c.name);
    // Each case needs its own state, because a stop is remembered: loops started on the same state
    // afterwards would not run.
    AppState app_state{platform::HttpClient::build(), clock};
    platform::fakes::FakeApp host;
    auto link = std::make_unique<scan::fakes::FakeShellLink>(clock, platform::HttpClient::build());
    testing::Gate reading, read_on;
    if (c.stop_while_the_queue_is_read) {
      // The hook parks the queue reading halfway, so the stop is certain to land between
      // start_scanning and the start of the loops. It is set before the link is moved into the
      // state.
      link->on_config_folder([&] {
        reading.open();
        read_on.wait();
      });
    }
    app_state.scan_link = std::move(link);

    start_scanning(host, app_state);
    std::promise<void> done;
    auto ended = done.get_future();
    if (c.stop_while_the_queue_is_read) {
      // Waits until the reading has really begun; otherwise the stop could come before it and test
      // a different order.
      reading.wait();
      stop_loops(app_state, [&done] { done.set_value(); });
      ASSERT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "no loop ran yet";
      read_on.open();
    }
    // The starts come to the main thread, where stop_loops runs.
    ASSERT_TRUE(eventually([&] { return host.posted() == 1; }));
    // The posted start runs here, on the test's thread. In the first case it finds the stop
    // already made and must leave both loops and the started flag alone.
    host.run_posted();
    if (c.stop_while_the_queue_is_read) {
      EXPECT_FALSE(app_state.watcher.loop.joinable());
      EXPECT_FALSE(app_state.scan_uploader.joinable());
      EXPECT_FALSE(app_state.queue.started.load());
      // Skips the second stop_loops below, which would set the same promise twice and throw.
      continue;
    }
    EXPECT_TRUE(app_state.watcher.loop.joinable());
    EXPECT_TRUE(app_state.scan_uploader.joinable());
    stop_loops(app_state, [&done] { done.set_value(); });
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(app_state.watcher.loop.joinable());
    EXPECT_FALSE(app_state.scan_uploader.joinable());
  }
}

TEST(CheckResultTest, WritesItsKeysInOrderWithoutListRead) {
  // The last true has no counterpart in the expected text, so that field stays out of the JSON.
  // Comparing the whole dump also fixes the order of the keys, and the time must come out as a
  // full integer, beyond 32 bits.
  const alerts::CheckResult result{1700000000000, true, "2 vehicles need attention.", 2, 1, true};
  EXPECT_EQ(alerts::to_json(result).dump(),
            R"({"at":1700000000000,"ok":true,"message":"2 vehicles need attention.","alerts":2,"newAlerts":1})");
}

}  // namespace
}  // namespace pommeray::app
