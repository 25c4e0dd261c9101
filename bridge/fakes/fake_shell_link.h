/*
 * Stands in for the shell from memory: setters plant answers, the ShellLink overrides hand them
 * out or record what they were told, and the getters return copies of the records. One mutex
 * guards the strings, the lists and the queue of renewals, while flags and counters are atomics,
 * so a test can set and read while other threads call in. The clock and the windows are borrowed
 * and must outlive the fake.
 */
#pragma once
// A shell for the bridge's tests: settings, lock, sign-in and renewal outcomes set by the test;
// notifications, dialogs, tray syncs and events recorded. The windows are the test's own
// (platform/fakes/fake_page_windows.h, say), handed over with use_windows.
#include <atomic>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bridge/shell_link.h"

namespace pommeray::bridge::fakes {

// One record for notifications and messages alike; the equality lets a test compare whole lists.
struct Shown {
  std::string title;
  std::string text;
  bool operator==(const Shown&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shown.
inline void PrintTo(const Shown& shown, std::ostream* out) { *out << "{" << shown.title << ", " << shown.text << "}"; }

// Starts switched off, unlocked, and with no server address, token or windows, so a test sets just
// what it needs.
class FakeShellLink final : public ShellLink {
 public:
  FakeShellLink(base::Clock& clock, platform::HttpClient http) : clock_(clock), http_(std::move(http)) {}

  // ---- set by the test
  void set_quarro_enabled(bool on) { enabled_ = on; }
  void set_locked(bool on) { locked_ = on; }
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
    // Each call adds one answer to the end of the queue, and each renew_session takes one from the
    // front.
    std::lock_guard lock(mutex_);
    renewals_.emplace_back(std::move(renewal), std::move(token));
  }
  void refuse_notifications(std::string reason) {
    // The refusal stays for the rest of the fake's life, as no method clears it.
    std::lock_guard lock(mutex_);
    notification_refusal_ = std::move(reason);
  }
  void set_data_folder(DataFolder folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
  }
  void set_version(std::string version) {
    std::lock_guard lock(mutex_);
    version_ = std::move(version);
  }
  // Keeps a plain pointer outside the mutex, so call it before other threads can ask for windows.
  void use_windows(platform::PageWindows& windows) { windows_ = &windows; }

  // ---- seen by the test
  std::vector<Shown> notifications() const {
    // The copy is made under the lock, so the test can walk it while more notifications arrive.
    std::lock_guard lock(mutex_);
    return notifications_;
  }
  std::vector<Shown> messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  // Every sync_tray_menu call's answer, in order.
  std::vector<bool> tray_syncs() const {
    std::lock_guard lock(mutex_);
    return tray_syncs_;
  }
  int changed_events() const { return changed_; }
  int renewals_asked() const { return renewals_asked_; }
  int sessions_ended() const { return sessions_ended_; }

  // ---- ShellLink
  bool quarro_enabled() const override { return enabled_; }
  bool locked() const override { return locked_; }
  std::optional<std::string> server_url() const override {
    std::lock_guard lock(mutex_);
    return server_;
  }
  std::optional<std::string> access_token() const override {
    std::lock_guard lock(mutex_);
    return token_;
  }
  Renewal renew_session(std::string_view) override {
    // Counted before the queue is looked at, so calls without a planned answer count too.
    ++renewals_asked_;
    std::lock_guard lock(mutex_);
    if (renewals_.empty()) return Renewal{Renewal::Outcome::failed, "no renewal was planned"};
    // Moved out first, because pop_front destroys the element.
    auto [renewal, token] = std::move(renewals_.front());
    renewals_.pop_front();
    // A token planned with another outcome is dropped, and a renewed one without a token leaves
    // the current token as it was.
    if (renewal.outcome == Renewal::Outcome::renewed && token) token_ = std::move(token);
    return renewal;
  }
  void end_expired_session() override {
    ++sessions_ended_;
    std::lock_guard lock(mutex_);
    // Only the token goes; the server address and the renewals still planned remain.
    token_.reset();
  }
  std::optional<std::string> show_notification(std::string_view title, std::string_view body) override {
    std::lock_guard lock(mutex_);
    // A refused notification is not recorded, so notifications() holds only those accepted.
    if (notification_refusal_) return notification_refusal_;
    notifications_.push_back({std::string(title), std::string(body)});
    return std::nullopt;
  }
  void show_message(std::string_view title, std::string_view text) override {
    // Messages have no planned refusal: each one is recorded, even while notifications are
    // refused.
    std::lock_guard lock(mutex_);
    messages_.push_back({std::string(title), std::string(text)});
  }
  void sync_tray_menu(bool with_quarro) override {
    std::lock_guard lock(mutex_);
    tray_syncs_.push_back(with_quarro);
  }
  void emit_quarro_changed() override { ++changed_; }
  DataFolder local_data_folder() const override {
    std::lock_guard lock(mutex_);
    return folder_;
  }
  std::string version() const override {
    std::lock_guard lock(mutex_);
    return version_;
  }
  platform::PageWindows& windows() override {
    // Fails with a clear text in a test that forgot use_windows, where following the null pointer
    // would be undefined.
    if (windows_ == nullptr) throw std::logic_error("the test gave the fake shell no windows");
    return *windows_;
  }
  const platform::HttpClient& http() const override { return http_; }
  base::Clock& clock() const override { return clock_; }

 private:
  base::Clock& clock_;
  platform::HttpClient http_;
  platform::PageWindows* windows_ = nullptr;
  // Mutable so that the const getters can lock it.
  mutable std::mutex mutex_;
  std::atomic<bool> enabled_{false};
  std::atomic<bool> locked_{false};
  std::optional<std::string> server_;
  std::optional<std::string> token_;
  std::optional<std::string> notification_refusal_;
  // What local_data_folder answers until set_data_folder is called: a text saying that none was
  // named.
  DataFolder folder_{std::string("the test named no data folder")};
  std::string version_ = "1.16.0";
  std::deque<std::pair<Renewal, std::optional<std::string>>> renewals_;
  std::vector<Shown> notifications_;
  std::vector<Shown> messages_;
  std::vector<bool> tray_syncs_;
  std::atomic<int> changed_{0};
  std::atomic<int> renewals_asked_{0};
  std::atomic<int> sessions_ended_{0};
};

}  // namespace pommeray::bridge::fakes
