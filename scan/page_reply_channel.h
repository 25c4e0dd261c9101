#pragma once
// A one-shot channel that carries the answer to one page job from the command that brings it
// to the upload that waits for it. Dropping the sender unanswered closes the channel; the
// receiver's wait runs on the injected clock.
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/clock.h"

namespace pommeray::scan {

// The answer to one job: the page images in page order, or why there are none.
struct PagesDrawn {
  std::vector<std::string> pages;

  bool operator==(const PagesDrawn&) const = default;
};
struct PagesFailed {
  std::string reason;

  bool operator==(const PagesFailed&) const = default;
};
using PageReply = std::variant<PagesDrawn, PagesFailed>;

namespace detail {
struct PageReplySlot;
}

class PageReplySender {
 public:
  PageReplySender() = default;
  explicit PageReplySender(std::shared_ptr<detail::PageReplySlot> slot) : slot_(std::move(slot)) {}
  ~PageReplySender();
  PageReplySender(PageReplySender&& other) noexcept = default;
  PageReplySender& operator=(PageReplySender&& other) noexcept;
  PageReplySender(const PageReplySender&) = delete;
  PageReplySender& operator=(const PageReplySender&) = delete;

  // Hands the reply over once; a receiver that no longer waits simply never reads it.
  void send(PageReply reply);

 private:
  void close();
  std::shared_ptr<detail::PageReplySlot> slot_;
};

class PageReplyReceiver final : private base::ClockWaiter {
 public:
  explicit PageReplyReceiver(std::shared_ptr<detail::PageReplySlot> slot) : slot_(std::move(slot)) {}
  PageReplyReceiver(PageReplyReceiver&&) noexcept = default;
  PageReplyReceiver(const PageReplyReceiver&) = delete;
  PageReplyReceiver& operator=(const PageReplyReceiver&) = delete;

  struct Closed {};
  struct TimedOut {};
  using Outcome = std::variant<PageReply, Closed, TimedOut>;

  // Waits until a reply arrives, the sender is dropped, or `timeout` has passed on clock.
  Outcome wait_for(base::Clock& clock, std::chrono::milliseconds timeout);

 private:
  void poke() override;
  std::shared_ptr<detail::PageReplySlot> slot_;
};

std::pair<PageReplySender, PageReplyReceiver> make_page_reply_channel();

}  // namespace pommeray::scan
