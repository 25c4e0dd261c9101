#pragma once
// Task pools and sequences. Asynchronous commands and one-off tasks run on the task pool; file
// digests, file writes and store calls on the separate blocking pool. Each pool has a fixed
// number of workers, started as needed and let go after a while idle: a burst of work queues,
// it never starts a thread per task. An exception escaping a task is logged, never fatal.
//
// Work on the blocking pool never waits for work on the task pool, so a task may wait for a
// sequence of the blocking pool without the two pools ever waiting for each other.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace pommeray::base {

// Names the calling thread ("tasks", "uploader"; at most 15 characters are kept), so that a
// list of the program's threads says which pool or loop each one is.
void name_this_thread(const std::string& name);

// A move-only task.
class Task {
 public:
  Task() = default;
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Task> && std::is_invocable_v<std::decay_t<F>&>)
  Task(F&& fn) : impl_(std::make_unique<Impl<std::decay_t<F>>>(std::forward<F>(fn))) {}  // NOLINT

  void operator()() { impl_->run(); }
  explicit operator bool() const { return impl_ != nullptr; }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual void run() = 0;
  };
  template <class F>
  struct Impl final : Base {
    explicit Impl(F&& f) : fn(std::move(f)) {}
    explicit Impl(const F& f) : fn(f) {}
    void run() override { fn(); }
    F fn;
  };
  std::unique_ptr<Base> impl_;
};

// A task running fn, and the future of its result or exception.
template <class F>
auto with_future(F fn) {
  std::packaged_task<std::invoke_result_t<F&>()> packaged(std::move(fn));
  auto future = packaged.get_future();
  return std::pair{Task([p = std::move(packaged)]() mutable { p(); }), std::move(future)};
}

class TaskPool {
 public:
  struct Options {
    std::string name;              // for log lines
    std::size_t max_threads;       // beyond it tasks wait in order
    std::chrono::milliseconds idle_timeout;  // an idle worker leaves after this
  };

  explicit TaskPool(Options options);
  // Runs what is queued, then joins every worker.
  ~TaskPool();

  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void spawn(Task task);

  // Runs fn on the pool; its result or exception arrives through the future.
  template <class F>
  auto submit(F fn) {
    auto [task, future] = with_future(std::move(fn));
    spawn(std::move(task));
    return std::move(future);
  }

  // Workers alive now, busy or idle.
  std::size_t threads() const;

  // Whether the calling thread is one of this pool's workers.
  bool runs_on_current_thread() const;

 private:
  void worker_main();
  void start_worker_locked();
  std::vector<std::thread> take_finished_locked();

  const Options options_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Task> queue_;
  std::map<std::thread::id, std::thread> workers_;
  std::vector<std::thread::id> finished_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

// Runs tasks one at a time, in the order they were posted, on a pool's workers. What runs on a
// sequence never runs twice at once, so state that only the sequence touches needs no lock.
class Sequence {
 public:
  Sequence(TaskPool& pool, std::string name);
  // Only once nothing is queued or running (the process-wide sequences are never destroyed).
  ~Sequence();

  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;

  // Any thread; never waits.
  void post(Task task);

  // Runs fn after what was posted before; its result or exception arrives through the future.
  template <class F>
  auto submit(F fn) {
    auto [task, future] = with_future(std::move(fn));
    post(std::move(task));
    return std::move(future);
  }

  // Runs fn on the sequence and waits for it; at once when called from the sequence itself.
  // Never from the main thread, nor from another worker of the sequence's pool.
  template <class F>
  auto run_and_wait(F fn) -> std::invoke_result_t<F&> {
    if (runs_here()) return fn();
    return submit(std::move(fn)).get();
  }

  // Whether the calling thread is running one of this sequence's tasks now.
  bool runs_here() const;

  // Waits until everything posted so far has run (at exit, once the main loop has ended).
  void flush();

 private:
  void drain();

  TaskPool& pool_;
  const std::string name_;
  mutable std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<Task> queue_;
  bool scheduled_ = false;
  std::thread::id running_on_;
};

inline constexpr std::size_t kTaskWorkers = 8;
inline constexpr std::size_t kBlockingWorkers = 4;

// The process-wide pools; never destroyed.
TaskPool& task_pool();
TaskPool& blocking_pool();

// Shorthands for the process-wide pools.
void spawn(Task task);
void spawn_blocking(Task task);

template <class F>
auto run_blocking(F fn) {
  return blocking_pool().submit(std::move(fn));
}

}  // namespace pommeray::base
