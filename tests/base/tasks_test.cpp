#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include "base/tasks.h"

namespace pommeray::base {
namespace {

using namespace std::chrono_literals;

TaskPool::Options options(std::chrono::milliseconds idle = 10s) {
  return {"test", std::numeric_limits<std::size_t>::max(), idle};
}

TEST(TaskPoolTest, BlockedTasksDoNotStarveLaterOnes) {
  TaskPool pool(options());
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // More long-blocking tasks than this machine has cores.
  const unsigned blockers = std::thread::hardware_concurrency() + 2;
  for (unsigned i = 0; i < blockers; ++i) pool.spawn([released] { released.wait(); });

  auto later = pool.submit([] { return std::this_thread::get_id(); });
  EXPECT_EQ(later.wait_for(10s), std::future_status::ready);
  EXPECT_GE(pool.threads(), blockers + 1);
  release.set_value();
}

TEST(TaskPoolTest, AnEscapingExceptionIsLoggedAndTheWorkerGoesOn) {
  TaskPool pool({"test", 1, 10s});
  pool.spawn([] { throw std::runtime_error("task failed"); });
  pool.spawn([] { throw 42; });
  auto after = pool.submit([] { return 7; });
  ASSERT_EQ(after.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(after.get(), 7);
  EXPECT_EQ(pool.threads(), 1u);

  auto failing = pool.submit([]() -> int { throw std::runtime_error("through the future"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
}

TEST(TaskPoolTest, IdleWorkersLeave) {
  TaskPool pool(options(20ms));
  pool.submit([] {}).wait();
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  while (pool.threads() > 0 && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(pool.threads(), 0u);
  // A new task after they left still runs.
  EXPECT_EQ(pool.submit([] { return 1; }).wait_for(10s), std::future_status::ready);
}

TEST(TaskPoolTest, DestructionRunsWhatIsQueued) {
  std::atomic<int> ran{0};
  {
    TaskPool pool({"test", 1, 10s});
    for (int i = 0; i < 5; ++i) pool.spawn([&] { ++ran; });
  }
  EXPECT_EQ(ran, 5);
}

TEST(TaskPoolTest, ProcessPoolsAreSeparate) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  spawn_blocking([released] { released.wait(); });
  // A command on the task pool is not held up by blocking work.
  std::promise<int> answered;
  spawn([&] { answered.set_value(1); });
  EXPECT_EQ(answered.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_EQ(run_blocking([] { return 2; }).get(), 2);
  release.set_value();
}

}  // namespace
}  // namespace pommeray::base
