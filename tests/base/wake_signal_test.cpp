#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "base/fakes/fake_clock.h"
#include "base/wake_signal.h"

namespace pommeray::base {
namespace {

using fakes::FakeClock;

using namespace std::chrono_literals;

// The loop's result; should it hang, the clock is moved far on so the test ends anyway.
Wake finish(std::future<Wake>& loop, FakeClock& clock) {
  const auto status = loop.wait_for(10s);
  if (status != std::future_status::ready) clock.advance(24h);
  EXPECT_EQ(status, std::future_status::ready);
  return loop.get();
}

TEST(WakeSignalTest, SeveralSignalsCountAsOne) {
  FakeClock clock;
  WakeSignal wake(clock);
  wake.signal();
  wake.signal();
  wake.signal();
  EXPECT_EQ(wake.wait_for(1h), Wake::signalled);
  // The permit is gone: a wait whose deadline has come ends on the deadline.
  EXPECT_EQ(wake.wait_until(clock.steady_now()), Wake::deadline);
}

TEST(WakeSignalTest, SignalWhileBusyEndsTheNextWaitAtOnce) {
  FakeClock clock;
  WakeSignal wake(clock);
  std::promise<void> signalled;
  auto loop = std::async(std::launch::async, [&] {
    signalled.get_future().wait();  // busy while the signal is given
    return wake.wait_for(30s);
  });
  wake.signal();
  signalled.set_value();
  // The clock never moves: only the pending permit can end this wait.
  EXPECT_EQ(finish(loop, clock), Wake::signalled);
}

TEST(WakeSignalTest, SignalEndsAWaitInProgress) {
  FakeClock clock;
  WakeSignal wake(clock);
  auto loop = std::async(std::launch::async, [&] { return wake.wait_for(30s); });
  ASSERT_TRUE(clock.await_sleepers(1));
  wake.signal();
  EXPECT_EQ(finish(loop, clock), Wake::signalled);
}

TEST(WakeSignalTest, WaitEndsAtItsDeadlineOnTheClock) {
  FakeClock clock;
  WakeSignal wake(clock);
  auto loop = std::async(std::launch::async, [&] { return wake.wait_for(30s); });
  ASSERT_TRUE(clock.await_sleepers(1));
  clock.advance(29'999ms);
  EXPECT_EQ(loop.wait_for(50ms), std::future_status::timeout);
  clock.advance(1ms);
  EXPECT_EQ(loop.get(), Wake::deadline);
}

TEST(WakeSignalTest, StopEndsTheWaitAndKeepsThePermit) {
  FakeClock clock;
  WakeSignal wake(clock);
  std::stop_source stop;
  auto loop = std::async(std::launch::async, [&] { return wake.wait(stop.get_token()); });
  ASSERT_TRUE(clock.await_sleepers(1));
  stop.request_stop();
  EXPECT_EQ(loop.get(), Wake::stopped);

  wake.signal();
  EXPECT_EQ(wake.wait_for(0ms, stop.get_token()), Wake::stopped);
  EXPECT_EQ(wake.wait_for(0ms), Wake::signalled);
}

TEST(WakeSignalTest, RealClockWaitEndsAtItsDeadline) {
  WakeSignal wake;
  EXPECT_EQ(wake.wait_for(20ms), Wake::deadline);
  wake.signal();
  EXPECT_EQ(wake.wait_for(10s), Wake::signalled);
}

}  // namespace
}  // namespace pommeray::base
