#include "base/ticket_lock.h"

namespace pommeray::base {

void TicketLock::lock() {
  std::unique_lock lock(mutex_);
  const std::uint64_t ticket = next_ticket_++;
  turn_.wait(lock, [&] { return serving_ == ticket && !held_; });
  held_ = true;
}

void TicketLock::unlock() {
  {
    std::lock_guard lock(mutex_);
    held_ = false;
    ++serving_;
  }
  // Every waiter looks: only the one holding the next ticket goes on.
  turn_.notify_all();
}

std::uint64_t TicketLock::waiting() const {
  std::lock_guard lock(mutex_);
  return next_ticket_ - serving_ - (held_ ? 1 : 0);
}

}  // namespace pommeray::base
