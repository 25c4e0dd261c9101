#pragma once
// A clock that moves only when a test moves it. Waits on it end when advance() carries
// the time past their deadline; nothing sleeps.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "base/clock.h"

namespace pommeray::base::fakes {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::uint64_t wall_ms = 1'700'000'000'000) : wall_(wall_ms) {}

  std::uint64_t wall_ms() const override { return wall_.load(); }
  SteadyTime steady_now() const override { return SteadyTime(SteadyTime::duration(steady_.load())); }
  std::chrono::nanoseconds boot_time() const override { return std::chrono::nanoseconds(boot_.load()); }

  void advance(std::chrono::milliseconds step) {
    std::lock_guard lock(waiters_mutex_);
    wall_ += static_cast<std::uint64_t>(step.count());
    steady_ += std::chrono::duration_cast<SteadyTime::duration>(step).count();
    boot_ += std::chrono::duration_cast<std::chrono::nanoseconds>(step).count();
    for (ClockWaiter* waiter : waiters_) waiter->poke();
  }

  void set_wall_ms(std::uint64_t ms) { wall_ = ms; }

  // The computer sleeps: the wall clock and the boot time go on, the steady clock (and every
  // wait on it) stands still.
  void suspend(std::chrono::milliseconds step) {
    wall_ += static_cast<std::uint64_t>(step.count());
    boot_ += std::chrono::duration_cast<std::chrono::nanoseconds>(step).count();
  }

  // Threads inside wait_until right now.
  std::size_t sleepers() const { return sleepers_.load(); }

  // For tests: waits (really, in short naps, up to `patience`) until n threads sleep here.
  bool await_sleepers(std::size_t n, std::chrono::milliseconds patience = std::chrono::seconds(10)) const {
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (sleepers_.load() < n) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  void wait_until(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                  SteadyTime deadline, std::stop_token stop,
                  const std::function<bool()>& done) const override {
    ++sleepers_;
    cv.wait(lock, stop, [&] { return done() || steady_now() >= deadline; });
    --sleepers_;
  }

  void attach(ClockWaiter& waiter) override {
    std::lock_guard lock(waiters_mutex_);
    waiters_.push_back(&waiter);
  }

  void detach(ClockWaiter& waiter) override {
    std::lock_guard lock(waiters_mutex_);
    waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), &waiter), waiters_.end());
  }

 private:
  std::atomic<std::uint64_t> wall_;
  std::atomic<SteadyTime::rep> steady_{0};
  std::atomic<std::chrono::nanoseconds::rep> boot_{0};
  mutable std::atomic<std::size_t> sleepers_{0};
  std::mutex waiters_mutex_;
  std::vector<ClockWaiter*> waiters_;
};

}  // namespace pommeray::base::fakes
