/*
 * Stands in for the application shell in memory: a test plants settings, tokens, renewals or a
 * notification refusal, the code under test calls the ShellLink overrides, and the test then reads
 * back what was recorded. One mutex guards the planted values and the recorded lists, so the two
 * sides may run on different threads; the three call counters are atomics outside it. The recorded
 * lists are handed out as copies, which later calls do not change. Plant a value before the call
 * that should see it, since nothing here waits for one.
 */
#pragma once
// A shell for the alerts subsystem's tests: settings, sign-in and renewal outcomes set by the
// test; notifications, dialogs, settings reads and tray refreshes recorded.
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "alerts/results.h"
#include "alerts/shell_link.h"

namespace pommeray::alerts::fakes {

// One title and text pair, used for notifications and dialogs alike; the defaulted equality lets a
// test compare whole lists.
struct Shown {
  std::string title;
  std::string text;
  bool operator==(const Shown&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in Shown's namespace; a
// failed comparison then prints the two texts instead of raw bytes.
inline void PrintTo(const Shown& shown, std::ostream* out) { *out << "{" << shown.title << ", " << shown.text << "}"; }

class FakeShellLink final : public ShellLink {
 public:
  FakeShellLink(base::Clock& clock, platform::HttpClient http) : clock_(clock), http_(std::move(http)) {}

  // ---- set by the test
  void set_settings(AlertSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
  }
  void set_server_url(std::optional<std::string> url) {
    std::lock_guard lock(mutex_);
    server_ = std::move(url);
  }
  void set_access_token(std::optional<std::string> token) {
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
  }
  // The next renewals answer these in order (then failed "no renewal was planned"); a renewed
  // one also makes token the access token.
  void plan_renewal(Renewal renewal, std::optional<std::string> token = std::nullopt) {
    std::lock_guard lock(mutex_);
    renewals_.emplace_back(std::move(renewal), std::move(token));
  }
  // Notifications fail with this reason from now on.
  void refuse_notifications(std::string reason) {
    std::lock_guard lock(mutex_);
    notification_refusal_ = std::move(reason);
  }

  // ---- seen by the test
  std::vector<Shown> notifications() const {
    std::lock_guard lock(mutex_);
    return notifications_;
  }
  std::vector<Shown> messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  // The steady time of every tray refresh, which ends every check.
  std::vector<base::SteadyTime> tray_refreshes() const {
    std::lock_guard lock(mutex_);
    return refreshes_;
  }
  int settings_reads() const { return settings_reads_; }
  int renewals_asked() const { return renewals_asked_; }
  int sessions_ended() const { return sessions_ended_; }

  // ---- ShellLink
  AlertSettings alert_settings() const override {
    ++settings_reads_;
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
  Renewal renew_session(std::string_view) override {
    ++renewals_asked_;
    std::lock_guard lock(mutex_);
    if (renewals_.empty()) return Renewal{Renewal::Outcome::failed, "no renewal was planned"};
    // The pair is moved out before pop_front destroys its slot, so both names stay usable
    // afterwards.
    auto [renewal, token] = std::move(renewals_.front());
    renewals_.pop_front();
    // A token planned with any other outcome is dropped, and a renewed outcome planned without a
    // token leaves the current one in place.
    if (renewal.outcome == Renewal::Outcome::renewed && token) token_ = std::move(token);
    return renewal;
  }
  CheckResult end_expired_session() override {
    ++sessions_ended_;
    std::lock_guard lock(mutex_);
    // Only the token goes; the server address and the planned renewals stay for later calls.
    token_.reset();
    return session_expired_result(clock_);
  }
  std::optional<std::string> show_notification(std::string_view title, std::string_view body) override {
    std::lock_guard lock(mutex_);
    // A refused notification is not recorded, so notifications() holds just those reported as
    // shown.
    if (notification_refusal_) return notification_refusal_;
    notifications_.push_back({std::string(title), std::string(body)});
    return std::nullopt;
  }
  void show_message(std::string_view title, std::string_view text) override {
    std::lock_guard lock(mutex_);
    messages_.push_back({std::string(title), std::string(text)});
  }
  void refresh_tray() override {
    std::lock_guard lock(mutex_);
    refreshes_.push_back(clock_.steady_now());
  }
  const platform::HttpClient& http() const override { return http_; }
  base::Clock& clock() const override { return clock_; }

 private:
  // Held by reference, so the test's clock must outlive this object.
  base::Clock& clock_;
  platform::HttpClient http_;
  // Mutable so that the const getters can lock it.
  mutable std::mutex mutex_;
  AlertSettings settings_;
  std::optional<std::string> server_;
  std::optional<std::string> token_;
  std::optional<std::string> notification_refusal_;
  std::deque<std::pair<Renewal, std::optional<std::string>>> renewals_;
  std::vector<Shown> notifications_;
  std::vector<Shown> messages_;
  std::vector<base::SteadyTime> refreshes_;
  mutable std::atomic<int> settings_reads_{0};
  std::atomic<int> renewals_asked_{0};
  std::atomic<int> sessions_ended_{0};
};

}  // namespace pommeray::alerts::fakes
