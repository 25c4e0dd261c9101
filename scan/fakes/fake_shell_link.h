/*
 * Stands in for the shell with answers a test sets beforehand and calls it can count afterwards.
 * Setters and overrides may run on different threads: one mutex guards the settings, strings,
 * planned renewals and events, while the locked flag and the counters are atomics read without it.
 * Renewals are used up in order, and both a renewal and an ended session change the token that
 * access_token() gives next.
 */
#pragma once
// A shell for the scanning subsystem's tests: settings, sign-in and renewal outcomes set by the
// test; events, tray refreshes and expired sessions counted.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "scan/shell_link.h"

namespace pommeray::scan::fakes {

class FakeShellLink final : public ShellLink {
 public:
  // The clock is held by reference and must outlive the fake; the HTTP client is kept as its own
  // member.
  FakeShellLink(base::Clock& clock, platform::HttpClient http) : clock_(clock), http_(std::move(http)) {}

  // ---- set by the test
  void set_watch_settings(WatchSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
  }
  void set_server_url(std::optional<std::string> url) {
    std::lock_guard lock(mutex_);
    server_ = std::move(url);
  }
  void set_access_token(std::optional<std::string> token) {
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
  }
  void set_locked(bool locked) { locked_ = locked; }
  void set_config_folder(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
  }
  // Runs at the start of every config_folder() call, on the caller's thread: a test holds the
  // queue's reading there.
  void on_config_folder(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    config_folder_hook_ = std::move(hook);
  }
  // The next renewals answer these in order (then failed "no renewal was planned"); a renewed
  // one also makes token the access token.
  void plan_renewal(Renewal renewal, std::optional<std::string> token = std::nullopt) {
    std::lock_guard lock(mutex_);
    renewals_.emplace_back(std::move(renewal), std::move(token));
  }

  // ---- seen by the test
  std::vector<std::string> events() const {
    // Returns a copy made under the lock, so the test can walk it while other threads go on
    // emitting.
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::size_t count_events(std::string_view name) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& e : events_) n += e == name;
    return n;
  }
  int tray_refreshes() const { return tray_refreshes_; }
  int renewals_asked() const { return renewals_asked_; }
  int sessions_ended() const { return sessions_ended_; }

  // ---- ShellLink
  WatchSettings watch_settings() const override {
    std::lock_guard lock(mutex_);
    return settings_;
  }
  std::optional<std::string> server_url() const override {
    std::lock_guard lock(mutex_);
    return server_;
  }
  std::optional<std::string> access_token() const override {
    std::lock_guard lock(mutex_);
    return token_;
  }
  bool locked() const override { return locked_; }
  Renewal renew_session(std::string_view) override {
    // Counted before the lock and even when nothing was planned, so renewals_asked() may already
    // show a call whose token is not stored yet.
    ++renewals_asked_;
    std::lock_guard lock(mutex_);
    if (renewals_.empty()) return Renewal{Renewal::Outcome::failed, "no renewal was planned"};
    // Moved out into a new pair before pop_front destroys the queued one.
    auto [renewal, token] = std::move(renewals_.front());
    renewals_.pop_front();
    // A token planned with any other outcome is dropped, and a renewed one without a token leaves
    // the current token in place.
    if (renewal.outcome == Renewal::Outcome::renewed && token) token_ = std::move(token);
    return renewal;
  }
  void end_expired_session() override {
    ++sessions_ended_;
    std::lock_guard lock(mutex_);
    token_.reset();
  }
  void emit(std::string_view event) override {
    std::lock_guard lock(mutex_);
    events_.emplace_back(event);
  }
  void refresh_tray() override { ++tray_refreshes_; }
  std::optional<std::filesystem::path> config_folder() const override {
    // The hook is copied under the lock but runs without it: it may block, or call this fake's
    // setters, which would deadlock on a mutex that is not recursive. The folder is read only
    // afterwards, so one set by the hook is already the answer of this call.
    std::function<void()> hook;
    {
      std::lock_guard lock(mutex_);
      hook = config_folder_hook_;
    }
    if (hook) hook();
    std::lock_guard lock(mutex_);
    return folder_;
  }
  const platform::HttpClient& http() const override { return http_; }
  base::Clock& clock() const override { return clock_; }

 private:
  base::Clock& clock_;
  platform::HttpClient http_;
  // Mutable because the const getters lock it too.
  mutable std::mutex mutex_;
  WatchSettings settings_;
  std::optional<std::string> server_;
  std::optional<std::string> token_;
  std::optional<std::filesystem::path> folder_;
  std::function<void()> config_folder_hook_;
  std::deque<std::pair<Renewal, std::optional<std::string>>> renewals_;
  std::vector<std::string> events_;
  std::atomic<bool> locked_{false};
  std::atomic<int> tray_refreshes_{0};
  std::atomic<int> renewals_asked_{0};
  std::atomic<int> sessions_ended_{0};
};

}  // namespace pommeray::scan::fakes
