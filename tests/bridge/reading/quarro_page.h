#pragma once
// Quarro's page as the driving scripts see it, for the fake windows' responder: the status,
// start and take answers the test sets, each page load with an instance of its own
// ("load-{reloads}").
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "bridge/page_scripts.h"
#include "platform/fakes/fake_page_windows.h"

namespace pommeray::bridge::testing {

class QuarroPage {
 public:
  explicit QuarroPage(platform::fakes::FakePageWindows& windows)
      : windows_(windows), status_script_(status_script()), take_script_(take_script()) {
    windows_.set_responder([this](std::string_view script) { return answer(script); });
  }

  // ---- set by the test before the page is used
  bool ready = true;
  int ready_from_load = 0;  // ready only once the page was reloaded this often
  std::optional<std::string> org_slug = "acme";
  std::string start_answer = R"({"started":true})";
  // The take answers in order, then take_after for every later one.
  std::deque<std::string> takes;
  std::string take_after = R"({"bridge":true,"busy":true})";

  // ---- seen by the test
  std::atomic<int> status_runs{0};
  std::atomic<int> start_runs{0};
  std::atomic<int> take_runs{0};
  std::string last_start_script() const {
    std::lock_guard lock(mutex_);
    return last_start_;
  }

 private:
  platform::ScriptAnswer answer(std::string_view script) {
    const auto window = windows_.window("quarro");
    const int load = window ? window->reloads : 0;
    std::lock_guard lock(mutex_);
    if (script == status_script_) {
      ++status_runs;
      Json status = Json::object();
      status["bridge"] = true;
      status["ready"] = ready && load >= ready_from_load;
      status["orgSlug"] = org_slug ? Json(*org_slug) : Json(nullptr);
      status["host"] = "app.quarro.com";
      status["busy"] = false;
      status["instance"] = "load-" + std::to_string(load);
      return platform::ScriptValue{status.dump()};
    }
    if (script == take_script_) {
      ++take_runs;
      if (takes.empty()) return platform::ScriptValue{take_after};
      std::string next = std::move(takes.front());
      takes.pop_front();
      return platform::ScriptValue{std::move(next)};
    }
    ++start_runs;
    last_start_ = std::string(script);
    return platform::ScriptValue{start_answer};
  }

  platform::fakes::FakePageWindows& windows_;
  const std::string status_script_;
  const std::string take_script_;
  mutable std::mutex mutex_;
  std::string last_start_;
};

}  // namespace pommeray::bridge::testing
