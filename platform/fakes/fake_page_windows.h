#pragma once
// Outside-page windows in memory for tests: which exist, shown or minimised, at which address,
// how often reloaded, and every action in order. Any action can be made to fail, scripts are
// answered by the test's responder (at once, or held until the test lets them go), and
// building a window can be held so that two callers meet.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/page_window.h"

namespace pommeray::platform::fakes {

class FakePageWindows final : public PageWindows {
 public:
  struct Window {
    PageWindowSpec spec;
    bool visible = false;
    bool minimised = false;
    std::optional<std::string> address;
    int reloads = 0;
  };
  using Responder = std::function<ScriptAnswer(std::string_view script)>;

  // ---- set by the test
  // A window as if built earlier (spec label and url only).
  void add(std::string label, std::optional<std::string> address, bool visible = false) {
    std::lock_guard lock(mutex_);
    Window window;
    window.spec.label = label;
    window.address = std::move(address);
    window.visible = visible;
    windows_[std::move(label)] = std::move(window);
  }
  void set_address(std::string_view label, std::optional<std::string> address) {
    std::lock_guard lock(mutex_);
    if (auto* w = find(label)) w->address = std::move(address);
  }
  void set_visible(std::string_view label, bool visible) {
    std::lock_guard lock(mutex_);
    if (auto* w = find(label)) w->visible = visible;
  }
  // The action ("create", "show", "hide", "unminimise", "focus", "destroy", "reload", "navigate",
  // "script") fails with reason from now on; "visible" and "address" make those queries fail.
  void fail(std::string action, std::string reason) {
    std::lock_guard lock(mutex_);
    failures_[std::move(action)] = std::move(reason);
  }
  void heal(const std::string& action) {
    std::lock_guard lock(mutex_);
    failures_.erase(action);
  }
  // Answers every script; without one a script is answered ScriptDropped.
  void set_responder(Responder responder) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
  }
  // From now on scripts wait until the test answers them (answer_held).
  void hold_scripts(bool hold = true) {
    std::lock_guard lock(mutex_);
    hold_scripts_ = hold;
  }
  // create() waits inside until release_create().
  void hold_create() {
    std::lock_guard lock(mutex_);
    create_held_ = true;
  }
  void release_create() {
    {
      std::lock_guard lock(mutex_);
      create_held_ = false;
    }
    cv_.notify_all();
  }

  // ---- seen by the test
  std::optional<Window> window(std::string_view label) const {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(std::string(label));
    if (it == windows_.end()) return std::nullopt;
    return it->second;
  }
  // "create quarro https://...", "show quarro", "navigate quarro https://...", "script quarro", ...
  std::vector<std::string> operations() const {
    std::lock_guard lock(mutex_);
    return operations_;
  }
  // The scripts run so far, in order.
  std::vector<std::string> scripts() const {
    std::lock_guard lock(mutex_);
    return scripts_;
  }
  int create_calls() const {
    std::lock_guard lock(mutex_);
    return create_calls_;
  }
  std::size_t held() const {
    std::lock_guard lock(mutex_);
    return held_.size();
  }
  // Waits (for the other thread, never for time on a clock) until n scripts are held.
  bool await_held(std::size_t n, std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, patience, [&] { return held_.size() >= n; });
  }
  bool await_create_calls(int n, std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, patience, [&] { return create_calls_ >= n; });
  }
  // Answers the oldest held script. again: calls its callback a second time with that answer,
  // as a webview that misbehaves might.
  void answer_held(ScriptAnswer answer, std::optional<ScriptAnswer> again = std::nullopt) {
    std::function<void(ScriptAnswer)> done;
    {
      std::lock_guard lock(mutex_);
      if (held_.empty()) return;
      done = std::move(held_.front());
      held_.pop_front();
    }
    done(std::move(answer));
    if (again) done(std::move(*again));
  }

  // ---- PageWindows
  bool exists(std::string_view label) override {
    std::lock_guard lock(mutex_);
    return find(label) != nullptr;
  }
  std::optional<std::string> create(const PageWindowSpec& spec) override {
    std::unique_lock lock(mutex_);
    ++create_calls_;
    cv_.notify_all();
    cv_.wait(lock, [&] { return !create_held_; });
    if (auto failed = failure("create")) return failed;
    if (find(spec.label) != nullptr) return std::nullopt;
    Window window;
    window.spec = spec;
    window.address = spec.url;
    windows_[spec.label] = std::move(window);
    note("create", spec.label, spec.url);
    return std::nullopt;
  }
  bool visible(std::string_view label) override {
    std::lock_guard lock(mutex_);
    auto* w = find(label);
    return w != nullptr && !failure("visible") && w->visible;
  }
  std::optional<std::string> unminimise(std::string_view label) override {
    return act("unminimise", label, [](Window& w) { w.minimised = false; });
  }
  std::optional<std::string> show(std::string_view label) override {
    return act("show", label, [](Window& w) { w.visible = true; });
  }
  std::optional<std::string> focus(std::string_view label) override {
    return act("focus", label, [](Window&) {});
  }
  std::optional<std::string> hide(std::string_view label) override {
    return act("hide", label, [](Window& w) { w.visible = false; });
  }
  std::optional<std::string> destroy(std::string_view label) override {
    std::lock_guard lock(mutex_);
    if (find(label) == nullptr) return "there is no such window";
    if (auto failed = failure("destroy")) return failed;
    windows_.erase(std::string(label));
    note("destroy", label);
    return std::nullopt;
  }
  std::optional<std::string> current_address(std::string_view label) override {
    std::lock_guard lock(mutex_);
    auto* w = find(label);
    if (w == nullptr || failure("address")) return std::nullopt;
    return w->address;
  }
  std::optional<std::string> reload(std::string_view label) override {
    return act("reload", label, [](Window& w) { ++w.reloads; });
  }
  std::optional<std::string> navigate(std::string_view label, std::string_view address) override {
    std::lock_guard lock(mutex_);
    auto* w = find(label);
    if (w == nullptr) return "there is no such window";
    if (auto failed = failure("navigate")) return failed;
    w->address = std::string(address);
    note("navigate", label, address);
    return std::nullopt;
  }
  void run_script(std::string_view label, std::string script, std::size_t max_length,
                  std::function<void(ScriptAnswer)> done) override {
    Responder responder;
    std::optional<ScriptAnswer> answer;
    {
      std::lock_guard lock(mutex_);
      scripts_.push_back(script);
      note("script", label);
      if (find(label) == nullptr) {
        answer = ScriptDropped{};
      } else if (auto failed = failure("script")) {
        answer = ScriptRefused{*failed};
      } else if (hold_scripts_) {
        held_.push_back(std::move(done));
        cv_.notify_all();
        return;
      }
      responder = responder_;
    }
    // Outside the lock: a responder may look at the windows.
    if (!answer) answer = responder ? responder(script) : ScriptAnswer{ScriptDropped{}};
    // As the webview: a text longer than the caller takes is not read (one byte a unit here).
    if (const auto* value = std::get_if<ScriptValue>(&*answer); value && value->text.size() > max_length)
      answer = ScriptUnreadable{};
    done(std::move(*answer));
  }

 private:
  Window* find(std::string_view label) {
    auto it = windows_.find(std::string(label));
    return it == windows_.end() ? nullptr : &it->second;
  }
  std::optional<std::string> failure(const std::string& action) const {
    auto it = failures_.find(action);
    if (it == failures_.end()) return std::nullopt;
    return it->second;
  }
  void note(std::string_view action, std::string_view label, std::string_view detail = {}) {
    std::string line = std::string(action) + " " + std::string(label);
    if (!detail.empty()) line += " " + std::string(detail);
    operations_.push_back(std::move(line));
  }
  template <class F>
  std::optional<std::string> act(std::string_view action, std::string_view label, F change) {
    std::lock_guard lock(mutex_);
    auto* w = find(label);
    if (w == nullptr) return "there is no such window";
    if (auto failed = failure(std::string(action))) return failed;
    change(*w);
    note(action, label);
    return std::nullopt;
  }

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::string, Window> windows_;
  std::map<std::string, std::string> failures_;
  std::vector<std::string> operations_;
  std::vector<std::string> scripts_;
  Responder responder_;
  bool hold_scripts_ = false;
  bool create_held_ = false;
  int create_calls_ = 0;
  std::deque<std::function<void(ScriptAnswer)>> held_;
};

}  // namespace pommeray::platform::fakes
