#pragma once
// Calls and answers of the command channel too long to cross as one string. WebKit makes a
// JavaScript string of tens of megabytes (a page job's PDF, its page images) on the window's
// thread and holds it there for most of a second, so such a text crosses in parts of at most
// kLongMessagePart bytes, each its own message:
//   a long call:   {"part": {"id": call id, "index": i, "count": n, "text": "..."}}, in order;
//                  the last part's answer is the call's answer
//   a long answer: {"long": {"key": k, "count": n}} in place of the answer; the page then
//                  takes each part with {"take": {"key": k, "index": i}}, answered with its text
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/clock.h"

namespace pommeray::platform {

inline constexpr std::size_t kLongMessagePart = 256 * 1024;
inline constexpr std::size_t kMaxLongMessage = std::size_t{80} * 1024 * 1024;
inline constexpr std::size_t kMaxLongMessagesAtOnce = 4;
// The relay sends a call's parts one right after the other; one that got no part for this
// long was left half-sent (by a page that stopped, or a script that failed) and is forgotten.
inline constexpr std::chrono::seconds kLongCallIdleLimit{60};

struct CallPart {
  std::int64_t id = 0;
  std::size_t index = 0;
  std::size_t count = 0;
  std::string text;
};
struct TakePart {
  std::uint64_t key = 0;
  std::size_t index = 0;
};
using LongMessage = std::variant<CallPart, TakePart>;

// Whether text is shaped as one of the two, by its start; then read strictly.
bool looks_like_long_message(std::string_view text);
std::optional<LongMessage> parse_long_message(std::string_view text);

// Where text is cut into parts: the end of each, never inside a UTF-8 sequence.
std::vector<std::size_t> part_ends(std::string_view text, std::size_t part = kLongMessagePart);

// The parts of long calls, gathered in order. Main thread only.
class CallAssembly {
 public:
  explicit CallAssembly(base::Clock& clock = base::real_clock()) : clock_(clock) {}

  struct Added {
    enum class Step { more, complete, refused } step = Step::more;
    std::string text;  // the whole call, once complete
  };
  Added add(CallPart part);
  // The page that sent them is gone (its view committed a new load): their parts never come.
  void forget_all() { partials_.clear(); }

 private:
  struct Partial {
    std::size_t count = 0;
    std::size_t next = 0;
    std::string text;
    base::SteadyTime last_part;
  };
  base::Clock& clock_;
  std::map<std::int64_t, Partial> partials_;
};

// Long answers waiting for the page to take their parts; the oldest goes when too many wait
// (a page that reloaded never takes its own). Any thread.
class LongAnswers {
 public:
  struct Stored {
    std::uint64_t key = 0;
    std::size_t count = 0;
  };
  Stored put(std::string text);
  // The part's text; the answer is forgotten once its last part is taken.
  std::optional<std::string> take(std::uint64_t key, std::size_t index);

 private:
  struct Entry {
    std::string text;
    std::vector<std::size_t> ends;
  };
  std::mutex mutex_;
  std::map<std::uint64_t, Entry> entries_;
  std::uint64_t next_key_ = 1;
};

}  // namespace pommeray::platform
