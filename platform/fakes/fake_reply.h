#pragma once
// A reply that records every answer it is given, and on which thread.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/ipc.h"

namespace pommeray::platform::fakes {

class FakeReply final : public platform::Reply {
 public:
  struct Answer {
    bool resolved;
    Json value;
    std::thread::id thread;
  };

  void resolve(Json value) override { record(true, std::move(value)); }
  void reject(Json value) override { record(false, std::move(value)); }

  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return count_;
  }

  // The first answer, waiting for it up to `patience`.
  std::optional<Answer> wait(std::chrono::milliseconds patience = std::chrono::seconds(10)) const {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, patience, [&] { return first_.has_value(); });
    return first_;
  }

  std::optional<Answer> first() const {
    std::lock_guard lock(mutex_);
    return first_;
  }

 private:
  void record(bool resolved, Json value) {
    {
      std::lock_guard lock(mutex_);
      ++count_;
      if (!first_) first_ = Answer{resolved, std::move(value), std::this_thread::get_id()};
    }
    cv_.notify_all();
  }

  mutable std::mutex mutex_;
  mutable std::condition_variable cv_;
  std::size_t count_ = 0;
  std::optional<Answer> first_;
};

inline platform::Invocation invocation(std::string command, std::optional<Json> args,
                                       std::shared_ptr<FakeReply> reply, std::vector<std::string> repeated_keys = {}) {
  return platform::Invocation{std::move(command), std::move(args), std::move(reply), std::move(repeated_keys)};
}

}  // namespace pommeray::platform::fakes
