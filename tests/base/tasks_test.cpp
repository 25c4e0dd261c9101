/*
 * Runs tasks on bounded worker pools and on sequences, which use a pool's threads but run one task
 * at a time. A gate holds workers busy so that queueing can be observed without relying on timing.
 * Results and exceptions come back through futures, and waits on these mostly have a limit so that
 * a lost task fails the test instead of hanging it.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/tasks.h"

namespace pommeray::base {
namespace {

using namespace std::chrono_literals;

// Tasks that wait until the test lets them go.
class Gate {
 public:
  // The task counts itself before it blocks, so `await_waiting` can tell that a worker has really
  // taken it. It captures `this`, so the gate must outlive its tasks.
  Task blocker() {
    return [this] {
      ++waiting_;
      released_.wait();
    };
  }
  // Returns once n blockers have started. The count never goes down, so it includes those already
  // released.
  void await_waiting(int n) {
    while (waiting_.load() < n) std::this_thread::yield();
  }
  // May be called once per gate, as a second `set_value` throws.
  void open() { release_.set_value(); }

 private:
  std::promise<void> release_;
  // A shared future lets one `open()` release any number of tasks. It is initialised from
  // `release_`, which must therefore be declared first.
  std::shared_future<void> released_ = release_.get_future().share();
  std::atomic<int> waiting_{0};
};

TEST(TaskPoolTest, ABurstQueuesWithinTheBound) {
  // The settings are the pool's name, its most threads, and how long an idle worker stays.
  TaskPool pool({"test", 3, 10s});
  Gate gate;
  for (int i = 0; i < 3; ++i) pool.spawn(gate.blocker());
  // With all three workers held, the 50 tasks below can only queue.
  gate.await_waiting(3);

  std::mutex mutex;
  std::vector<int> ran;
  std::vector<std::future<void>> done;
  for (int i = 0; i < 50; ++i) {
    done.push_back(pool.submit([&, i] {
      // Up to three workers append at once after the gate opens. The final size is read without
      // the lock because each future is ready by then.
      std::lock_guard lock(mutex);
      ran.push_back(i);
    }));
  }
  EXPECT_EQ(pool.threads(), 3u);  // no thread per task
  EXPECT_EQ(done.front().wait_for(0ms), std::future_status::timeout);

  gate.open();
  for (auto& d : done) ASSERT_EQ(d.wait_for(10s), std::future_status::ready);
  EXPECT_LE(pool.threads(), 3u);
  EXPECT_EQ(ran.size(), 50u);
}

TEST(TaskPoolTest, AnEscapingExceptionIsLoggedAndTheWorkerGoesOn) {
  TaskPool pool({"test", 1, 10s});
  pool.spawn([] { throw std::runtime_error("task failed"); });
  // An `int` is no `std::exception`, so the worker has to catch more than that type to survive
  // this.
  pool.spawn([] { throw 42; });
  auto after = pool.submit([] { return 7; });
  ASSERT_EQ(after.wait_for(10s), std::future_status::ready);
  // The pool has one worker, so this task runs only after both throwing ones.
  EXPECT_EQ(after.get(), 7);
  EXPECT_EQ(pool.threads(), 1u);

  // With `submit` the exception goes to whoever calls `get()`.
  auto failing = pool.submit([]() -> int { throw std::runtime_error("through the future"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
}

TEST(TaskPoolTest, IdleWorkersLeave) {
  TaskPool pool({"test", 2, 20ms});
  pool.submit([] {}).wait();
  // Workers leave at a time of their own, so the test polls, for at most 10 seconds.
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  while (pool.threads() > 0 && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(pool.threads(), 0u);
  // A new task after they left still runs.
  EXPECT_EQ(pool.submit([] { return 1; }).wait_for(10s), std::future_status::ready);
}

TEST(TaskPoolTest, AWorkerCarriesItsPoolsNameClippedToWhatTheKernelKeeps) {
  auto name_of_worker = [](std::string pool_name) {
    TaskPool pool({std::move(pool_name), 1, 10s});
    return pool
        .submit([] {
          // Linux keeps 15 characters and a terminating NUL, so the long name below ends at
          // `a-pool-with-a-l`.
          char name[16] = {};
          pthread_getname_np(pthread_self(), name, sizeof name);
          return std::string(name);
        })
        .get();
  };
  EXPECT_EQ(name_of_worker("blocking"), "blocking");
  EXPECT_EQ(name_of_worker("a-pool-with-a-long-name"), "a-pool-with-a-l");
}

TEST(TaskPoolTest, DestructionRunsWhatIsQueued) {
  // Declared outside the block so that it outlives the pool, whose destructor still runs tasks
  // that write to it.
  std::atomic<int> ran{0};
  {
    TaskPool pool({"test", 1, 10s});
    for (int i = 0; i < 5; ++i) pool.spawn([&] { ++ran; });
  }
  EXPECT_EQ(ran, 5);
}

TEST(TaskPoolTest, BlockingWorkDoesNotHoldUpTheTaskPool) {
  // Every worker of the blocking pool busy: one pool for both would have none left.
  Gate gate;
  for (std::size_t i = 0; i < kBlockingWorkers; ++i) spawn_blocking(gate.blocker());
  gate.await_waiting(static_cast<int>(kBlockingWorkers));
  // Finds no free worker, so it stays queued until the gate opens.
  auto queued_behind = run_blocking([] { return 2; });

  std::promise<int> answered;
  // Goes to the other shared pool. Its answer arrives while the gate is still closed, which shows
  // that the two pools share no workers.
  spawn([&] { answered.set_value(1); });
  EXPECT_EQ(answered.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_EQ(queued_behind.wait_for(0ms), std::future_status::timeout);
  gate.open();
  EXPECT_EQ(queued_behind.get(), 2);
  EXPECT_TRUE(run_blocking([] { return blocking_pool().runs_on_current_thread(); }).get());
  EXPECT_FALSE(blocking_pool().runs_on_current_thread());
}

TEST(SequenceTest, RunsOneAtATimeInTheOrderPosted) {
  // Four workers, so tasks could overlap if the sequence did not prevent it.
  TaskPool pool({"test", 4, 10s});
  Sequence sequence(pool, "test");
  Gate gate;
  sequence.post(gate.blocker());
  gate.await_waiting(1);

  std::atomic<int> running{0};
  std::atomic<int> most{0};
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread> posters;
  // Several threads post; each one's tasks keep their order, and none overlaps another.
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        sequence.post([&, t, i] {
          // `running` goes above 1 only if two tasks overlap.
          most = std::max(most.load(), ++running);
          {
            std::lock_guard lock(mutex);
            // Packs poster and index into one number: 203 is task 3 of poster 2.
            order.push_back(t * 100 + i);
          }
          --running;
        });
      }
    });
  }
  for (auto& poster : posters) poster.join();
  // Nothing behind the blocked task has started.
  {
    std::lock_guard lock(mutex);
    EXPECT_TRUE(order.empty());
  }
  gate.open();
  // Returns after everything posted has run, so `order` can then be read without the lock.
  sequence.flush();
  EXPECT_EQ(most.load(), 1);
  ASSERT_EQ(order.size(), 100u);
  // Starts at -1 so that each poster's task 0 passes. Entry 203 must then find a value below 3 in
  // `last[2]`. Posters may interleave freely.
  std::vector<int> last(4, -1);
  for (int entry : order) {
    EXPECT_GT(entry % 100, last[static_cast<std::size_t>(entry / 100)]) << entry;
    last[static_cast<std::size_t>(entry / 100)] = entry % 100;
  }
}

TEST(SequenceTest, WaitingFromTheSequenceItselfRunsAtOnce) {
  TaskPool pool({"test", 2, 10s});
  Sequence sequence(pool, "test");
  auto nested = sequence.submit([&] {
    EXPECT_TRUE(sequence.runs_here());
    return sequence.run_and_wait([] { return 5; });  // would wait for itself otherwise
  });
  ASSERT_EQ(nested.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(nested.get(), 5);
  EXPECT_FALSE(sequence.runs_here());
  // From outside, the same call has to go through the sequence and wait for its turn.
  EXPECT_EQ(sequence.run_and_wait([] { return 6; }), 6);
}

TEST(SequenceTest, AFailingTaskIsLoggedAndTheNextOneRuns) {
  // With one worker, a task that took its thread down or blocked the sequence would keep `after`
  // from running.
  TaskPool pool({"test", 1, 10s});
  Sequence sequence(pool, "test");
  sequence.post([] { throw std::runtime_error("task failed"); });
  auto failing = sequence.submit([]() -> int { throw std::runtime_error("through the future"); });
  auto after = sequence.submit([] { return 3; });
  EXPECT_THROW(failing.get(), std::runtime_error);
  EXPECT_EQ(after.get(), 3);
}

}  // namespace
}  // namespace pommeray::base
