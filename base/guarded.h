#pragma once
// A value behind its own lock, with the "broken lock" rule.
//
// C++ mutexes are not poisoned when a holder throws, so it is modelled here: when the work
// of an exclusive holder throws, the value is marked broken. From then on readers get
// nothing, writers are dropped and neither read() nor write() throws. The lock is held only
// for the copy in or out, or for the short work given to with().
#include <concepts>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <type_traits>
#include <utility>

namespace pommeray::base {

template <class T, class Mutex = std::mutex>
class Guarded {
 public:
  Guarded()
    requires std::default_initializable<T>
      : value_{} {}
  explicit Guarded(T initial) : value_(std::move(initial)) {}

  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;
  Guarded(Guarded&&) = delete;
  Guarded& operator=(Guarded&&) = delete;

  // A copy of the value, or nothing when it is broken.
  std::optional<T> read() const noexcept {
    try {
      auto lock = shared_lock();
      if (broken_) return std::nullopt;
      return std::optional<T>(value_);
    } catch (...) {
      return std::nullopt;
    }
  }

  // A copy of the value, or the fallback when it is broken.
  T read_or(T fallback) const {
    auto value = read();
    return value ? std::move(*value) : std::move(fallback);
  }

  // Replaces the value; dropped when it is broken. Returns whether it was stored.
  bool write(T value) noexcept {
    try {
      return with([&](T& current) { current = std::move(value); });
    } catch (...) {
      return false;
    }
  }

  // Runs fn on the value under the exclusive lock. Gives fn's result (or true for a void fn),
  // or nothing (false) without running fn when the value is broken. An exception from fn
  // marks the value broken and goes on to the caller.
  template <class F>
  auto with(F&& fn) {
    using R = std::invoke_result_t<F, T&>;
    static_assert(!std::is_reference_v<R>, "copy values out; never hand out a reference");
    using Out = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;
    std::unique_lock lock(mutex_);
    if (broken_) return Out{};
    try {
      if constexpr (std::is_void_v<R>) {
        std::invoke(std::forward<F>(fn), value_);
        return Out{true};
      } else {
        return Out{std::invoke(std::forward<F>(fn), value_)};
      }
    } catch (...) {
      broken_ = true;
      throw;
    }
  }

  // Runs fn on a const view under the shared lock (exclusive for a plain mutex). A reader
  // cannot leave the value half-changed, so its exception does not break the value.
  template <class F>
  auto with_shared(F&& fn) const {
    using R = std::invoke_result_t<F, const T&>;
    static_assert(!std::is_reference_v<R>, "copy values out; never hand out a reference");
    using Out = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;
    auto lock = shared_lock();
    if (broken_) return Out{};
    if constexpr (std::is_void_v<R>) {
      std::invoke(std::forward<F>(fn), std::as_const(value_));
      return Out{true};
    } else {
      return Out{std::invoke(std::forward<F>(fn), std::as_const(value_))};
    }
  }

  bool broken() const {
    auto lock = shared_lock();
    return broken_;
  }

 private:
  auto shared_lock() const {
    if constexpr (requires(Mutex& m) { m.lock_shared(); }) {
      return std::shared_lock<Mutex>(mutex_);
    } else {
      return std::unique_lock<Mutex>(mutex_);
    }
  }

  mutable Mutex mutex_;
  bool broken_ = false;
  T value_;
};

// Readers share the lock, writers are exclusive.
template <class T>
using RwGuarded = Guarded<T, std::shared_mutex>;

}  // namespace pommeray::base
