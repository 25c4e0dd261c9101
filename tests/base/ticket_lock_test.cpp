// Callers of the ticket lock get their turns in the order they asked, however the threads are
// woken.
#include "base/ticket_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace pommeray::base {
namespace {

// Waits (in short naps) until n callers queue on the lock.
bool await_waiting(const TicketLock& lock, std::uint64_t n) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (lock.waiting() < n) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(TicketLock, LetsWaitersInInTheOrderTheyAsked) {
  TicketLock lock;
  std::mutex order_mutex;
  std::vector<int> order;

  lock.lock();
  std::vector<std::jthread> callers;
  for (int i = 0; i < 5; ++i) {
    callers.emplace_back([&, i] {
      std::lock_guard turn(lock);
      std::lock_guard record(order_mutex);
      order.push_back(i);
    });
    // The next caller asks only once this one is queued, so the order asked is 0, 1, 2, ...
    ASSERT_TRUE(await_waiting(lock, static_cast<std::uint64_t>(i) + 1));
  }
  lock.unlock();
  callers.clear();

  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(lock.waiting(), 0u);
}

}  // namespace
}  // namespace pommeray::base
