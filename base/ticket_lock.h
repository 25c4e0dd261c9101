#pragma once
// A lock that lets its waiters in strictly in the order they asked for it, which std::mutex
// does not promise. Meets BasicLockable, so std::lock_guard and std::unique_lock take it.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace pommeray::base {

class TicketLock {
 public:
  TicketLock() = default;
  TicketLock(const TicketLock&) = delete;
  TicketLock& operator=(const TicketLock&) = delete;

  // Waits, without a time-out, until every earlier caller has had its turn.
  void lock();
  void unlock();

  // Callers waiting for their turn now, the holder not counted.
  std::uint64_t waiting() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable turn_;
  std::uint64_t next_ticket_ = 0;
  std::uint64_t serving_ = 0;
  bool held_ = false;
};

}  // namespace pommeray::base
