#pragma once
// A loopback stand-in for the alerts endpoint: records every GET (the raw target and the
// Authorization header) and answers from a list the test sets, 200 [] once it is used up. An
// answer can run work of the test first, or hold until the test lets it go.
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/gate.h"
#include "tests/support/loopback_server.h"

namespace pommeray::testing {

struct AlertsAnswer {
  int status = 200;
  std::string body = "[]";
  std::function<void()> before;  // runs before the answer is sent
  std::shared_ptr<Gate> gate;    // the answer waits for it
};

struct SeenGet {
  std::string target;
  std::string authorization;
};

class AlertsServer {
 public:
  AlertsServer() {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      AlertsAnswer answer;
      {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.target, req.get_header_value("Authorization")});
        if (!answers_.empty()) {
          answer = std::move(answers_.front());
          answers_.pop_front();
        }
      }
      cv_.notify_all();
      if (answer.before) answer.before();
      if (answer.gate) answer.gate->wait();
      res.status = answer.status;
      res.set_content(answer.body, "application/json");
    });
    listener_.emplace(server_);
  }
  ~AlertsServer() { listener_.reset(); }

  std::string origin() const { return listener_->origin(); }

  void answer(int status, std::string body, std::function<void()> before = {}, std::shared_ptr<Gate> gate = {}) {
    std::lock_guard lock(mutex_);
    answers_.push_back({status, std::move(body), std::move(before), std::move(gate)});
  }

  std::vector<SeenGet> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  // Waits, ten seconds at most, until n requests have arrived.
  bool await_requests(std::size_t n) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return seen_.size() >= n; });
  }

 private:
  httplib::Server server_;
  std::optional<LoopbackListener> listener_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<AlertsAnswer> answers_;
  std::vector<SeenGet> seen_;
};

}  // namespace pommeray::testing
