#pragma once
// Task pools. Asynchronous commands and one-off tasks run on the task pool, which never lets a
// task wait for a free worker (a command may block for minutes): it starts a thread whenever
// no worker is idle and lets idle workers go after a while. File digests and other blocking
// work go to the separate blocking pool. An exception escaping a task is logged, never fatal.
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
  auto submit(F fn) -> std::future<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    std::packaged_task<R()> packaged(std::move(fn));
    auto future = packaged.get_future();
    spawn(Task([p = std::move(packaged)]() mutable { p(); }));
    return future;
  }

  // Workers alive now, busy or idle.
  std::size_t threads() const;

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
