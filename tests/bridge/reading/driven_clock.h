#pragma once
// A fake clock that notes every wait that really blocks (its span, from the time it began), so
// a test can see how long the code under test meant to wait, and can move the clock on to the
// end of each wait as it begins (run_driven), without sleeping.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/fakes/fake_clock.h"

namespace pommeray::bridge::testing {

using std::chrono::milliseconds;

class DrivenClock final : public base::Clock {
 public:
  std::uint64_t wall_ms() const override { return fake_.wall_ms(); }
  base::SteadyTime steady_now() const override { return fake_.steady_now(); }
  std::chrono::nanoseconds boot_time() const override { return fake_.boot_time(); }

  void wait_until(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock, base::SteadyTime deadline,
                  std::stop_token stop, const std::function<bool()>& done) const override {
    // A wait that ends at once is no wait.
    if (done() || stop.stop_requested() || fake_.steady_now() >= deadline) return;
    {
      std::lock_guard guard(mutex_);
      waits_.push_back(std::chrono::duration_cast<milliseconds>(deadline - fake_.steady_now()));
      deadlines_.push_back(deadline);
    }
    seen_.notify_all();
    fake_.wait_until(cv, lock, deadline, std::move(stop), done);
  }
  void attach(base::ClockWaiter& waiter) override { fake_.attach(waiter); }
  void detach(base::ClockWaiter& waiter) override { fake_.detach(waiter); }

  void advance(milliseconds step) { fake_.advance(step); }
  void set_wall_ms(std::uint64_t ms) { fake_.set_wall_ms(ms); }

  // The spans of the waits so far, in order.
  std::vector<milliseconds> waits() const {
    std::lock_guard guard(mutex_);
    return waits_;
  }
  std::size_t wait_count() const {
    std::lock_guard guard(mutex_);
    return waits_.size();
  }
  // Until n waits have begun (another thread's progress, not time on this clock).
  bool await_waits(std::size_t n, milliseconds patience = std::chrono::seconds(10)) const {
    std::unique_lock guard(mutex_);
    return seen_.wait_for(guard, patience, [&] { return waits_.size() >= n; });
  }
  // Moves the clock to the end of wait number n (counted from 1) once it has begun.
  bool finish_wait(std::size_t n) {
    if (!await_waits(n)) return false;
    base::SteadyTime deadline;
    {
      std::lock_guard guard(mutex_);
      deadline = deadlines_[n - 1];
    }
    const auto now = fake_.steady_now();
    if (deadline > now) fake_.advance(std::chrono::duration_cast<milliseconds>(deadline - now));
    return true;
  }

  // Runs fn on a thread of its own and ends each of its waits on the clock as it begins, until
  // fn returns; gives fn's result.
  template <class F>
  auto run_driven(F fn, std::size_t most_waits = 20'000) -> std::invoke_result_t<F&> {
    bool finished = false;
    // Counted before fn starts: fn may reach its first wait before this thread looks again.
    std::size_t handled = wait_count();
    auto future = std::async(std::launch::async, [this, &finished, fn = std::move(fn)]() mutable {
      struct Done {
        DrivenClock& clock;
        bool& finished;
        ~Done() {
          {
            std::lock_guard guard(clock.mutex_);
            finished = true;
          }
          clock.seen_.notify_all();
        }
      } done{*this, finished};
      return fn();
    });
    for (;;) {
      {
        std::unique_lock guard(mutex_);
        seen_.wait(guard, [&] { return finished || waits_.size() > handled; });
        if (finished) break;
      }
      if (++handled > most_waits) throw std::runtime_error("the code under test waits without end");
      finish_wait(handled);
    }
    return future.get();
  }

 private:
  base::fakes::FakeClock fake_;
  mutable std::mutex mutex_;
  mutable std::condition_variable seen_;
  mutable std::vector<milliseconds> waits_;
  mutable std::vector<base::SteadyTime> deadlines_;
};

}  // namespace pommeray::bridge::testing
