#include "scan/page_reply_channel.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace pommeray::scan {
namespace detail {

struct PageReplySlot {
  std::mutex mutex;
  std::condition_variable_any cv;
  std::optional<PageReply> reply;
  bool closed = false;  // answered or dropped: nothing more will come
};

}  // namespace detail

PageReplySender::~PageReplySender() { close(); }

PageReplySender& PageReplySender::operator=(PageReplySender&& other) noexcept {
  if (this != &other) {
    close();
    slot_ = std::move(other.slot_);
  }
  return *this;
}

void PageReplySender::send(PageReply reply) {
  if (!slot_) return;
  {
    std::lock_guard lock(slot_->mutex);
    if (!slot_->closed) slot_->reply = std::move(reply);
    slot_->closed = true;
  }
  slot_->cv.notify_all();
  slot_.reset();
}

void PageReplySender::close() {
  if (!slot_) return;
  {
    std::lock_guard lock(slot_->mutex);
    slot_->closed = true;
  }
  slot_->cv.notify_all();
  slot_.reset();
}

PageReplyReceiver::Outcome PageReplyReceiver::wait_for(base::Clock& clock, std::chrono::milliseconds timeout) {
  const base::SteadyTime deadline = clock.steady_now() + timeout;
  // Attached outside the slot's lock: the clock pokes its waiters under a lock of its own.
  clock.attach(*this);
  Outcome outcome = TimedOut{};
  {
    std::unique_lock lock(slot_->mutex);
    clock.wait_until(slot_->cv, lock, deadline, {}, [&] { return slot_->closed; });
    if (slot_->reply) {
      outcome = std::move(*slot_->reply);
      slot_->reply.reset();
    } else if (slot_->closed) {
      outcome = Closed{};
    }
  }
  clock.detach(*this);
  return outcome;
}

void PageReplyReceiver::poke() {
  // Taking the lock orders the clock's new time before the waiter's next look at it.
  { std::lock_guard lock(slot_->mutex); }
  slot_->cv.notify_all();
}

std::pair<PageReplySender, PageReplyReceiver> make_page_reply_channel() {
  auto slot = std::make_shared<detail::PageReplySlot>();
  return {PageReplySender(slot), PageReplyReceiver(slot)};
}

}  // namespace pommeray::scan
