/*
 * Runs queued callables on a bounded set of threads and builds strict one-at-a-time order on top.
 * A spawned task enters the pool's queue for an idle or newly started worker; a worker that leaves
 * records its id in finished_, and a later spawn or the destructor joins it. A sequence keeps its
 * own queue and hands the pool a single drain that empties it. Each pool and sequence guards its
 * state with its own mutex_, released while a task runs.
 */
#include "base/tasks.h"

#include <pthread.h>

#include <cassert>
#include <exception>
#include <system_error>

#include "base/log.h"

namespace pommeray::base {
namespace {

thread_local const TaskPool* current_pool = nullptr;

void run_logged(Task& task, const std::string& where) {
  try {
    task();
  } catch (const std::exception& e) {
    log_line("[tasks] " + where + ": a task failed: " + e.what());
  } catch (...) {
    log_line("[tasks] " + where + ": a task failed");
  }
}

}  // namespace

void name_this_thread(const std::string& name) {
  // The kernel keeps 15 bytes and refuses a longer name outright.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

TaskPool::TaskPool(Options options) : options_(std::move(options)) {}

TaskPool::~TaskPool() {
  std::vector<std::thread> to_join;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_all();
  {
    std::unique_lock lock(mutex_);
    // Workers look at the queue before stopping_, so what is queued still runs before they leave.
    cv_.wait(lock, [&] { return workers_.size() == finished_.size(); });
    to_join = take_finished_locked();
  }
  // Joining also waits out each worker's last notify_all, which would otherwise touch a destroyed
  // cv_.
  for (auto& thread : to_join) thread.join();
}

void TaskPool::spawn(Task task) {
  if (!task) return;
  std::vector<std::thread> to_join;
  {
    std::lock_guard lock(mutex_);
    to_join = take_finished_locked();
    queue_.push_back(std::move(task));
    // Every queued task needs an idle worker of its own, or a new one.
    const std::size_t live = workers_.size() - finished_.size();
    // With two workers idle, a third queued task gives 3 > 2 and starts another worker, unless
    // max_threads are alive.
    if (queue_.size() > idle_ && live < options_.max_threads) start_worker_locked();
  }
  cv_.notify_one();
  // Threads that already left have nothing more to do; joining them is immediate.
  for (auto& thread : to_join) thread.join();
}

std::size_t TaskPool::threads() const {
  std::lock_guard lock(mutex_);
  return workers_.size() - finished_.size();
}

void TaskPool::start_worker_locked() {
  try {
    // The caller holds mutex_, which the new worker must take first, so its entry is in workers_
    // before its id can reach finished_.
    std::thread thread([this] { worker_main(); });
    const auto id = thread.get_id();
    workers_.emplace(id, std::move(thread));
  } catch (const std::system_error& e) {
    // The task stays queued for the workers there are.
    log_line("[tasks] " + options_.name + ": could not start a worker: " + e.what());
  }
}

std::vector<std::thread> TaskPool::take_finished_locked() {
  std::vector<std::thread> out;
  out.reserve(finished_.size());
  for (const auto id : finished_) {
    auto it = workers_.find(id);
    if (it == workers_.end()) continue;
    out.push_back(std::move(it->second));
    workers_.erase(it);
  }
  finished_.clear();
  return out;
}

bool TaskPool::runs_on_current_thread() const { return current_pool == this; }

void TaskPool::worker_main() {
  current_pool = this;
  name_this_thread(options_.name);
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (stopping_) break;
      ++idle_;
      // False only when the time ran out with nothing queued and no stop; otherwise the loop looks
      // again, as another worker may have taken the task.
      const bool woken = cv_.wait_for(lock, options_.idle_timeout, [&] { return !queue_.empty() || stopping_; });
      --idle_;
      if (!woken) break;  // idle for long enough: leave
      continue;
    }
    Task task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    run_logged(task, options_.name);
    task = Task();  // whatever it captured goes before the lock is taken again
    lock.lock();
  }
  finished_.push_back(std::this_thread::get_id());
  lock.unlock();
  cv_.notify_all();
}

Sequence::Sequence(TaskPool& pool, std::string name) : pool_(pool), name_(std::move(name)) {}

Sequence::~Sequence() { flush(); }

void Sequence::post(Task task) {
  if (!task) return;
  bool schedule = false;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    // Only the post that finds no drain pending schedules one, so two drains never overlap.
    schedule = !std::exchange(scheduled_, true);
  }
  if (schedule) pool_.spawn([this] { drain(); });
}

bool Sequence::runs_here() const {
  std::lock_guard lock(mutex_);
  return running_on_ == std::this_thread::get_id();
}

void Sequence::flush() {
  // Called from one of its own tasks, this would wait forever: scheduled_ stays true until that
  // task returns.
  assert(!runs_here());
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return !scheduled_; });
}

void Sequence::drain() {
  std::unique_lock lock(mutex_);
  running_on_ = std::this_thread::get_id();
  while (!queue_.empty()) {
    Task task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    run_logged(task, name_);
    task = Task();
    lock.lock();
  }
  running_on_ = {};
  // Cleared under the same lock that saw the queue empty: a post comes either before that check
  // and runs here, or after this and schedules a new drain.
  scheduled_ = false;
  lock.unlock();
  idle_.notify_all();
}

TaskPool& task_pool() {
  static auto* pool = new TaskPool({"tasks", kTaskWorkers, std::chrono::seconds(10)});
  return *pool;
}

TaskPool& blocking_pool() {
  static auto* pool = new TaskPool({"blocking", kBlockingWorkers, std::chrono::seconds(10)});
  return *pool;
}

void spawn(Task task) { task_pool().spawn(std::move(task)); }

void spawn_blocking(Task task) { blocking_pool().spawn(std::move(task)); }

}  // namespace pommeray::base
