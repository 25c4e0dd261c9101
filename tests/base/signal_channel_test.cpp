/*
 * Exercises a bounded count of sends that a loop waits on together with a WakeSignal. One wait can
 * end by a send, a wake, a stop or its deadline, and the tests fix which of them is reported. Time
 * comes from a fake clock that no test advances.
 */
#include "base/signal_channel.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "base/fakes/fake_clock.h"

namespace pommeray::base {
namespace {

using fakes::FakeClock;
using namespace std::chrono_literals;

TEST(SignalChannelTest, HoldsAtMostItsCapacityAndNeverWaits) {
  FakeClock clock;
  WakeSignal wake(clock);
  SignalChannel channel(8, wake);
  int sent = 0;
  // Each accepted send adds 1 and each refused one 0, so 192 of the 200 are turned away.
  for (int i = 0; i < 200; ++i) sent += channel.try_send();
  EXPECT_EQ(sent, 8);
  EXPECT_EQ(channel.pending(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(channel.wait_until(SteadyTime::max()), Wake::ready);
  // The deadline has already come, so an empty channel answers at once instead of hanging the
  // test.
  EXPECT_EQ(channel.wait_until(clock.steady_now()), Wake::deadline);
}

TEST(SignalChannelTest, APendingWakeGoesFirstAndLeavesTheSignal) {
  FakeClock clock;
  WakeSignal wake(clock);
  SignalChannel channel(8, wake);
  channel.try_send();
  wake.signal();
  // The wake is reported first although the send came earlier, and the send is still there for the
  // next wait.
  EXPECT_EQ(channel.wait_until(SteadyTime::max()), Wake::signalled);
  EXPECT_EQ(channel.wait_until(SteadyTime::max()), Wake::ready);
}

TEST(SignalChannelTest, ASendFromAnotherThreadEndsAWaitInProgress) {
  FakeClock clock;
  WakeSignal wake(clock);
  SignalChannel channel(8, wake);
  auto loop = std::async(std::launch::async, [&] { return channel.wait_until(clock.steady_now() + 30s); });
  // Without this the send could come before the wait begins, and the test would not cover waking a
  // sleeper.
  ASSERT_TRUE(clock.await_sleepers(1));
  std::thread([&] { channel.try_send(); }).join();
  ASSERT_EQ(loop.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(loop.get(), Wake::ready);
  EXPECT_EQ(channel.pending(), 0u);
}

TEST(SignalChannelTest, StopEndsTheWait) {
  FakeClock clock;
  WakeSignal wake(clock);
  SignalChannel channel(8, wake);
  std::stop_source stop;
  auto loop = std::async(std::launch::async, [&] { return channel.wait_until(SteadyTime::max(), stop.get_token()); });
  ASSERT_TRUE(clock.await_sleepers(1));
  stop.request_stop();
  ASSERT_EQ(loop.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(loop.get(), Wake::stopped);
}

}  // namespace
}  // namespace pommeray::base
