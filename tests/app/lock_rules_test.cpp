/*
 * Checks the lock's rules as direct calls on a LockState with literal millisecond times, without a
 * timer or commands. The rules turn two stored marks, wait_until and last_activity, into seconds
 * left and idle time, and the number of wrong tries into a wait. The last test needs a whole
 * AppState and threads, since it is about callers racing in lock_now.
 */
#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/lock_rules.h"
#include "base/fakes/fake_clock.h"
#include "platform/fakes/fake_app.h"

namespace pommeray::app {
namespace {

using base::fakes::FakeClock;
using platform::fakes::FakeApp;
using namespace std::chrono_literals;

// Two tries are free, then the wait climbs through 5, 15 and 30 seconds and stays at 60, even for
// 1000 tries.
TEST(LockRules, TheWaitGrowsWithTheWrongTries) {
  const std::pair<std::uint32_t, std::chrono::seconds> table[] = {
      {1, 0s}, {2, 0s}, {3, 5s}, {4, 15s}, {5, 30s}, {6, 60s}, {7, 60s}, {1000, 60s}};
  for (const auto& [tries, wait] : table) EXPECT_EQ(wait_after_wrong_tries(tries), wait) << tries << " tries";
}

TEST(LockRules, WaitsAreRoundedUpAndIdleTimeNeverRunsBackwards) {
  struct Case {
    const char* name;
    std::uint64_t mark;  // wait until, and last activity
    std::uint64_t now;
    std::uint64_t wait_seconds;
    std::uint64_t idle;
  };
  const Case cases[] = {
      {"nothing ahead", 0, 10'000, 0, 10'000},
      {"a whole second ahead", 11'000, 10'000, 1, 0},
      {"a millisecond ahead", 10'001, 10'000, 1, 0},
      {"just over two seconds ahead", 12'001, 10'000, 3, 0},
      {"exactly now", 10'000, 10'000, 0, 0},
      {"the clock set back behind the activity", 50'000, 10'000, 40, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LockState lock;
    lock.wait_until.write(c.mark);
    lock.last_activity.write(c.mark);
    // A mark of 12'001 at 10'000 leaves 2'001 ms, which counts as 3 seconds. Idle time is now
    // minus the mark, but 0 when the mark lies ahead, where an unsigned subtraction would wrap to
    // a huge idle time.
    EXPECT_EQ(wait_seconds_left(lock, c.now), c.wait_seconds);
    EXPECT_EQ(idle_ms(lock, c.now), c.idle);
  }
  EXPECT_EQ(still_waiting(3), "Too many wrong tries. Wait 3 seconds and try again.");
  EXPECT_EQ(still_waiting(1), "Too many wrong tries. Wait 1 second and try again.");
}

// A holder that failed while holding a lock-state value: reads give 0, writes are dropped,
// and nothing throws.
TEST(LockRules, BrokenValuesReadAsNothing) {
  LockState lock;
  lock.last_activity.write(5'000);
  lock.wait_until.write(90'000);
  lock.wrong_tries.write(4);
  for (auto* value : {&lock.last_activity, &lock.wait_until}) {
    EXPECT_THROW(value->with([](std::uint64_t&) { throw std::runtime_error("holder failed"); }), std::runtime_error);
  }
  EXPECT_THROW(lock.wrong_tries.with([](std::uint32_t&) { throw std::runtime_error("holder failed"); }),
               std::runtime_error);

  // Intact values would give 55'000 ms idle here and a wait of 30 seconds below.
  EXPECT_EQ(idle_ms(lock, 60'000), 0u) << "no idle time, so no idle lock";
  EXPECT_EQ(wait_seconds_left(lock, 60'000), 0u);
  // An intact count would go from 4 to 5 and add a wait to the sentence.
  EXPECT_EQ(count_wrong_try(lock, 60'000), "That is not the PIN.");
  EXPECT_NO_THROW(reset_lock(lock, 60'000));
  EXPECT_NO_THROW(note_activity(lock, 60'000));
}

TEST(LockRules, ManyLockersTellThePagesOnce) {
  FakeApp app;
  FakeClock clock;
  AppState state{platform::HttpClient::build(), clock};
  state.lock.hasPin = true;

  constexpr int kLockers = 8;
  // Holds the threads back until all eight have arrived, so that they reach lock_now together. One
  // of them may win and send the event.
  std::latch start(kLockers);
  std::atomic<int> locked{0};
  std::vector<std::thread> lockers;
  for (int i = 0; i < kLockers; ++i) {
    lockers.emplace_back([&] {
      start.arrive_and_wait();
      if (lock_now(app, state)) ++locked;
    });
  }
  for (auto& t : lockers) t.join();
  EXPECT_EQ(locked.load(), 1);
  ASSERT_EQ(app.events().size(), 1u);
  EXPECT_EQ(app.events()[0].first, kLockedEvent);
  EXPECT_EQ(app.events()[0].second, nullptr);

  // Without a PIN nothing locks.
  state.lock.locked = false;
  state.lock.hasPin = false;
  EXPECT_FALSE(lock_now(app, state));
  EXPECT_FALSE(state.lock.locked);
  EXPECT_EQ(app.events().size(), 1u);
}

}  // namespace
}  // namespace pommeray::app
