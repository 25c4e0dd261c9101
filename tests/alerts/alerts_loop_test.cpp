// The alerts loop on a fake steady clock: when checks come, how the interval is read and what
// a wake-up changes. Nothing sleeps: each step waits until the loop has looked at the new time.
#include "alerts/alerts_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "alerts/fakes/fake_shell_link.h"
#include "base/fakes/fake_clock.h"
#include "tests/alerts/alerts_server.h"

namespace pommeray::alerts {
namespace {

using namespace std::chrono_literals;

// The fake clock, telling the test when a waiter has looked at the time and gone on waiting.
class WatchedClock final : public base::Clock {
 public:
  std::uint64_t wall_ms() const override { return inner_.wall_ms(); }
  base::SteadyTime steady_now() const override { return inner_.steady_now(); }
  std::chrono::nanoseconds boot_time() const override { return inner_.boot_time(); }
  void wait_until(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock, base::SteadyTime deadline,
                  std::stop_token stop, const std::function<bool()>& done) const override {
    cv.wait(lock, stop, [&] {
      const bool over = done() || steady_now() >= deadline;
      if (!over) still_waiting_at_ = steady_now().time_since_epoch().count();
      return over;
    });
    still_waiting_at_ = -1;
  }
  void attach(base::ClockWaiter& waiter) override { inner_.attach(waiter); }
  void detach(base::ClockWaiter& waiter) override { inner_.detach(waiter); }

  void advance(std::chrono::milliseconds step) { inner_.advance(step); }

  // Waits (in short naps, ten seconds at most) until the loop waits on, having seen the time now.
  bool await_waiting_now() const {
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (still_waiting_at_.load() != steady_now().time_since_epoch().count()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

 private:
  base::fakes::FakeClock inner_;
  mutable std::atomic<base::SteadyTime::rep> still_waiting_at_{-1};
};

class AlertsLoop : public ::testing::Test {
 protected:
  void SetUp() override { link.set_settings({true, 1}); }
  void TearDown() override { loop = {}; }

  void start() {
    loop = start_alerts_timer(link, state);
    ASSERT_TRUE(clock.await_waiting_now());
  }

  // Seconds from the start of the loop at which each check ended.
  std::vector<double> check_ends() const {
    std::vector<double> ends;
    for (const auto at : link.tray_refreshes()) {
      ends.push_back(std::chrono::duration<double>(at - started).count());
    }
    return ends;
  }

  // Moves the clock on; when that brings a check, waits for it to end. Then waits until the
  // loop waits again.
  void advance(std::chrono::milliseconds step, std::size_t want_checks) {
    clock.advance(step);
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (link.tray_refreshes().size() < want_checks && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(clock.await_waiting_now());
  }

  // Saves settings with this interval: the loop reads them once for the wake-up.
  void save_interval(std::uint64_t minutes) {
    link.set_settings({true, minutes});
    const int reads = link.settings_reads();
    state.wake.signal();
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (link.settings_reads() == reads && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(clock.await_waiting_now());
  }

  WatchedClock clock;
  const base::SteadyTime started = clock.steady_now();
  fakes::FakeShellLink link{clock, platform::HttpClient::build()};
  AlertsState state{clock};
  std::jthread loop;
};

TEST_F(AlertsLoop, FirstCheckAfter30SecondsThenOnTheIntervalBounded) {
  link.set_settings({true, 0});  // counts as one minute
  start();
  advance(29'999ms, 0);
  EXPECT_TRUE(check_ends().empty());
  advance(1ms, 1);
  EXPECT_EQ(check_ends(), (std::vector<double>{30}));

  link.set_settings({true, 5000});  // read after the next check: a day
  advance(59'999ms, 1);
  advance(1ms, 2);
  EXPECT_EQ(check_ends(), (std::vector<double>{30, 90}));

  advance(24h - 1ms, 2);
  advance(1ms, 3);
  EXPECT_EQ(check_ends(), (std::vector<double>{30, 90, 90 + 86'400}));
}

TEST_F(AlertsLoop, SpacingCountsFromTheEndOfTheCheck) {
  testing::AlertsServer server;
  link.set_server_url(server.origin());
  link.set_access_token("t-1");
  for (int i = 0; i < 2; ++i) server.answer(200, "[]", [&] { clock.advance(40s); });
  start();

  advance(30s, 1);
  EXPECT_EQ(check_ends(), (std::vector<double>{70}));
  advance(59'999ms, 1);
  EXPECT_EQ(server.seen().size(), 1u);
  advance(1ms, 2);
  EXPECT_EQ(check_ends(), (std::vector<double>{70, 170}));
}

TEST_F(AlertsLoop, AWakeUpOnlyBringsTheNextCheckForward) {
  link.set_settings({true, 60});
  start();
  save_interval(1);  // no wake-up brings the first check forward
  link.set_settings({true, 60});
  advance(30s, 1);  // next at 60 min 30 s

  advance(10min, 1);
  save_interval(60);  // unchanged: no change
  save_interval(5);   // 5 minutes after this save: 15 min 30 s
  advance(2min, 1);
  save_interval(60);  // longer: the earlier time stays
  advance(3min - 1ms, 1);
  EXPECT_EQ(check_ends().size(), 1u);
  advance(1ms, 2);
  EXPECT_EQ(check_ends(), (std::vector<double>{30, 930}));

  // The longer interval took effect after that check.
  advance(60min - 1ms, 2);
  advance(1ms, 3);
  EXPECT_EQ(check_ends(), (std::vector<double>{30, 930, 930 + 3600}));
}

TEST_F(AlertsLoop, ASecondStartOnlyLogs) {
  start();
  ::testing::internal::CaptureStderr();
  std::jthread second = start_alerts_timer(link, state);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(kSecondTimerLine) + "\n");
  EXPECT_FALSE(second.joinable());
  advance(30s, 1);
  EXPECT_EQ(check_ends(), (std::vector<double>{30}));
}

TEST_F(AlertsLoop, StopsWhileWaiting) {
  start();
  loop.request_stop();
  loop.join();
  EXPECT_TRUE(check_ends().empty());
}

}  // namespace
}  // namespace pommeray::alerts
