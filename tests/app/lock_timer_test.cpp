/*
 * Tests the timer's decision to lock, first as single calls of lock_timer_tick with made-up
 * readings, then as a run of ticks on a fake clock, and last through the real loop on its own
 * thread. Each tick compares the present wall and boot times with the previous reading, which the
 * caller keeps in last and the tick overwrites. The first two tests need no waiting; the loop test
 * has to meet the thread at its sleep before it moves the clock.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/lock_rules.h"
#include "app/lock_timer.h"
#include "base/fakes/fake_clock.h"
#include "platform/fakes/fake_app.h"

namespace pommeray::app {
namespace {

using base::fakes::FakeClock;
using platform::fakes::FakeApp;
using namespace std::chrono_literals;

constexpr std::int64_t kMinute = 60'000;

class LockTimerTest : public ::testing::Test {
 protected:
  // Replaces all settings with the defaults plus this limit; 0 means no idle limit.
  void with_limit(std::uint64_t minutes) {
    Settings settings;
    settings.lockAfterMinutes = minutes;
    set_settings(state, settings);
  }

  FakeApp app;  // outlives the state and its timer
  FakeClock clock;
  AppState state{platform::HttpClient::build(), clock};
};

// A gap locks when it exceeds 40,000 ms on either clock, whereas the idle limit locks as soon as
// it is reached. Neither applies without a PIN or when already locked.
TEST_F(LockTimerTest, ATickLocksOnAGapOrAtTheIdleLimit) {
  struct Case {
    const char* name;
    bool has_pin;
    bool locked;
    std::uint64_t minutes;       // lockAfterMinutes
    std::int64_t idle_at_last;   // ms since the last activity, at the last tick
    std::int64_t wall_gap;       // ms; below 0 the clock was set back
    std::int64_t boot_gap;       // ms
    bool locks;
  };
  const Case cases[] = {
      {"an ordinary tick", true, false, 15, 0, 15'000, 15'000, false},
      {"a wall gap of 40,000 ms", true, false, 15, 0, 40'000, 15'000, false},
      {"a wall gap of 40,001 ms", true, false, 15, 0, 40'001, 15'000, true},
      {"a monotonic gap of 40 s", true, false, 15, 0, 15'000, 40'000, false},
      {"a monotonic gap of 40.001 s", true, false, 15, 0, 15'000, 40'001, true},
      {"slept 10 minutes with no idle limit", true, false, 0, 0, 10 * kMinute + 15'000, 10 * kMinute + 15'000, true},
      {"slept while the wall clock was set back", true, false, 0, 0, -2 * 60 * kMinute, 10 * kMinute, true},
      {"the clock set back an hour", true, false, 15, 14 * kMinute, -60 * kMinute, 15'000, false},
      {"the clock moved forward 2 minutes", true, false, 15, 0, 2 * kMinute, 15'000, true},
      {"the idle limit reached", true, false, 15, 15 * kMinute - 15'000, 15'000, 15'000, true},
      {"a millisecond short of the idle limit", true, false, 15, 15 * kMinute - 15'001, 15'000, 15'000, false},
      {"no idle limit", true, false, 0, 600 * kMinute, 15'000, 15'000, false},
      {"no PIN set", false, false, 1, 600 * kMinute, 60 * kMinute, 60 * kMinute, false},
      {"already locked", true, true, 1, 600 * kMinute, 60 * kMinute, 60 * kMinute, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeApp fresh_app;
    FakeClock fresh_clock;
    AppState fresh{platform::HttpClient::build(), fresh_clock};
    Settings settings;
    settings.lockAfterMinutes = c.minutes;
    set_settings(fresh, settings);
    fresh.lock.hasPin = c.has_pin;
    fresh.lock.locked = c.locked;

    TickReading last{std::chrono::hours(100), 1'700'000'000'000};
    // Places the last activity so that the wall gap completes the idle time: 885,000 ms here plus
    // a gap of 15,000 makes exactly 15 minutes and locks, and one millisecond less does not.
    note_activity(fresh.lock, last.wall_ms - static_cast<std::uint64_t>(c.idle_at_last));
    // The wall time is summed as a signed number because the gap is negative in the rows where the
    // clock was set back.
    const TickReading now{last.boot + std::chrono::milliseconds(c.boot_gap),
                          static_cast<std::uint64_t>(static_cast<std::int64_t>(last.wall_ms) + c.wall_gap)};

    EXPECT_EQ(lock_timer_tick(fresh_app, fresh, last, now), c.locks);
    EXPECT_EQ(fresh_app.events().size(), c.locks ? 1u : 0u);
    // The row that starts locked stays locked, although its tick returns false and sends no event.
    EXPECT_EQ(fresh.lock.locked.load(), c.locked || c.locks);
    EXPECT_EQ(last.boot, now.boot) << "every tick becomes the last one";
    EXPECT_EQ(last.wall_ms, now.wall_ms);
  }
}

// Ticks every 15 s on the clock, as the loop does: an activity note postpones the idle lock,
// and the tick after a locking gap is an ordinary one.
TEST_F(LockTimerTest, ActivityPostponesTheIdleLockAndAGapCountsOnce) {
  // with_limit() is not called, so the default limit of 15 minutes is in force.
  state.lock.hasPin = true;
  note_activity(state.lock, clock.wall_ms());
  TickReading last = read_tick(clock);
  const auto tick = [&] {
    clock.advance(kLockTick);
    return lock_timer_tick(app, state, last, read_tick(clock));
  };

  for (int i = 1; i <= 14 * 4; ++i) EXPECT_FALSE(tick()) << "tick " << i;  // 14 minutes
  note_activity(state.lock, clock.wall_ms());
  // Runs 59 ticks, or 14 minutes 45 seconds; the sixtieth below completes the 15 minutes.
  for (int i = 1; i < 15 * 4; ++i) EXPECT_FALSE(tick()) << "tick " << i << " after the note";
  EXPECT_TRUE(tick()) << "15 minutes after the note";
  EXPECT_EQ(app.events().size(), 1u);

  // Locked, the timer goes on but tests nothing.
  clock.suspend(10min);
  // The tick stores its reading even while locked, so this sleep is used up and cannot lock the
  // program after the reset below.
  EXPECT_FALSE(tick());
  reset_lock(state.lock, clock.wall_ms());
  clock.suspend(10min);
  EXPECT_TRUE(tick()) << "the first tick after waking";
  reset_lock(state.lock, clock.wall_ms());
  EXPECT_FALSE(tick()) << "the gap was counted once";
  EXPECT_EQ(app.events().size(), 2u);
}

TEST_F(LockTimerTest, StartsOnceAndLocksOnTheFirstTickAfterASleep) {
  // With no idle limit, the gap alone can cause the lock.
  with_limit(0);
  state.lock.hasPin = true;
  start_lock_timer(app, state);
  ::testing::internal::CaptureStderr();
  start_lock_timer(app, state);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[lock] the lock timer is already running\n");

  // The loop must be asleep before the clock moves. Otherwise the suspension could fall before its
  // first reading and leave no gap to notice.
  ASSERT_TRUE(clock.await_sleepers(1));
  EXPECT_EQ(clock.sleepers(), 1u) << "one loop";
  clock.suspend(10min);  // asleep: no tick comes
  // Wakes the loop, which then finds a gap of ten minutes and one tick.
  clock.advance(kLockTick);
  // The loop runs on its own thread; look until it has ticked.
  for (int i = 0; i < 10'000 && !state.lock.locked; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(state.lock.locked);
  EXPECT_EQ(app.events().size(), 1u);
  // The state's end stops the loop: this test would not end otherwise.
}

}  // namespace
}  // namespace pommeray::app
