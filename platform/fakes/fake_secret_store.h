#pragma once
// A credential store in memory for tests: records every call, refuses, on request, the
// reads, writes or deletes of one key or of every key, and can hold the next call until the
// test lets it go (a keyring that hangs).
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/secret_store.h"

namespace pommeray::platform::fakes {

class FakeSecretStore final : public SecretStore {
 public:
  enum class Op { read, write, remove };

  struct Call {
    Op op;
    std::string service;
    std::string key;
    bool operator==(const Call&) const = default;
  };

  static constexpr const char* kRefusal = "the store did not answer";

  SecretRead read(const std::string& service, const std::string& key) override {
    wait_if_held();
    std::lock_guard lock(mutex_);
    calls_.push_back({Op::read, service, key});
    if (refused_locked(Op::read, key)) return {std::nullopt, kRefusal};
    auto it = entries_.find({service, key});
    if (it == entries_.end()) return {};
    return {it->second, std::nullopt};
  }

  std::optional<std::string> write(const std::string& service, const std::string& key,
                                   const std::string& value) override {
    std::lock_guard lock(mutex_);
    calls_.push_back({Op::write, service, key});
    if (refused_locked(Op::write, key)) return kRefusal;
    entries_[{service, key}] = value;
    return std::nullopt;
  }

  std::optional<std::string> remove(const std::string& service, const std::string& key) override {
    wait_if_held();
    std::lock_guard lock(mutex_);
    calls_.push_back({Op::remove, service, key});
    if (refused_locked(Op::remove, key)) return kRefusal;
    entries_.erase({service, key});
    return std::nullopt;
  }

  // Refuses op for key; an empty key refuses op for every key.
  void refuse(Op op, std::string key = {}) {
    std::lock_guard lock(mutex_);
    refusals_.insert({op, std::move(key)});
  }

  void put(const std::string& service, const std::string& key, std::string value) {
    std::lock_guard lock(mutex_);
    entries_[{service, key}] = std::move(value);
  }

  std::optional<std::string> entry(const std::string& service, const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find({service, key});
    return it == entries_.end() ? std::nullopt : std::optional(it->second);
  }

  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  std::vector<Call> calls_of(Op op) const {
    std::vector<Call> out;
    for (auto& call : calls()) {
      if (call.op == op) out.push_back(call);
    }
    return out;
  }

  void forget_calls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }

  // The next call waits, before doing anything, until release(); await_held() returns once it does.
  void hold_next_call() {
    std::lock_guard lock(hold_mutex_);
    hold_armed_ = true;
  }
  void await_held() {
    std::unique_lock lock(hold_mutex_);
    hold_cv_.wait(lock, [&] { return holding_; });
  }
  void release() {
    {
      std::lock_guard lock(hold_mutex_);
      released_ = true;
    }
    hold_cv_.notify_all();
  }

 private:
  void wait_if_held() {
    std::unique_lock lock(hold_mutex_);
    if (!hold_armed_) return;
    hold_armed_ = false;
    holding_ = true;
    hold_cv_.notify_all();
    hold_cv_.wait(lock, [&] { return released_; });
  }

  bool refused_locked(Op op, const std::string& key) const {
    return refusals_.count({op, key}) > 0 || refusals_.count({op, std::string()}) > 0;
  }

  std::mutex hold_mutex_;
  std::condition_variable hold_cv_;
  bool hold_armed_ = false;
  bool holding_ = false;
  bool released_ = false;

  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::string> entries_;
  std::set<std::pair<Op, std::string>> refusals_;
  std::vector<Call> calls_;
};

}  // namespace pommeray::platform::fakes
