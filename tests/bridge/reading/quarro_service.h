#pragma once
// A loopback stand-in for the service's Quarro endpoints (jobs, snapshots, release): records
// every request and answers from a list per endpoint that the test fills, then with the
// endpoint's standing answer.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/gate.h"
#include "tests/support/loopback_server.h"

namespace pommeray::bridge::testing {

using pommeray::testing::Gate;

struct ServiceAnswer {
  int status = 200;
  std::string body;
  std::shared_ptr<Gate> gate;  // the answer waits for it
};

struct SeenRequest {
  std::string method;
  std::string path;
  std::string authorization;
  std::string client;  // x-quarro-client
  std::string body;
};

class QuarroService {
 public:
  QuarroService() {
    standing_["/api/v1/quarro/jobs"] = {200, R"({"enabled":false})", {}};
    standing_["/api/v1/quarro/snapshots"] = {200, "{}", {}};
    standing_["/api/v1/quarro/release"] = {200, "", {}};
    const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
      ServiceAnswer answer{404, "", {}};
      {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.method, req.path, req.get_header_value("Authorization"),
                         req.get_header_value("x-quarro-client"), req.body});
        auto& queued = queued_[req.path];
        if (!queued.empty()) {
          answer = queued.front();
          queued.pop_front();
        } else if (auto it = standing_.find(req.path); it != standing_.end()) {
          answer = it->second;
        }
      }
      seen_cv_.notify_all();
      if (answer.gate) answer.gate->wait();
      res.status = answer.status;
      res.set_content(answer.body, "application/json");
    };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    listener_.emplace(server_);
  }
  ~QuarroService() { listener_.reset(); }

  std::string origin() const { return listener_->origin(); }

  // The answer every later request to the endpoint ("jobs", "snapshots", "release") gets.
  void always(const std::string& endpoint, int status, std::string body) {
    std::lock_guard lock(mutex_);
    standing_[path(endpoint)] = {status, std::move(body), {}};
  }
  // The next request to the endpoint gets this one, before the standing answer.
  void next(const std::string& endpoint, int status, std::string body, std::shared_ptr<Gate> gate = {}) {
    std::lock_guard lock(mutex_);
    queued_[path(endpoint)].push_back({status, std::move(body), std::move(gate)});
  }
  // Until n requests have come (the other thread's progress, not a clock's time).
  bool await_requests(std::size_t n, std::chrono::milliseconds patience = std::chrono::seconds(10)) const {
    std::unique_lock lock(mutex_);
    return seen_cv_.wait_for(lock, patience, [&] { return seen_.size() >= n; });
  }

  std::vector<SeenRequest> seen(const std::string& endpoint) const {
    std::lock_guard lock(mutex_);
    std::vector<SeenRequest> out;
    for (const auto& request : seen_) {
      if (request.path == path(endpoint)) out.push_back(request);
    }
    return out;
  }
  std::size_t requests() const {
    std::lock_guard lock(mutex_);
    return seen_.size();
  }

 private:
  static std::string path(const std::string& endpoint) { return "/api/v1/quarro/" + endpoint; }

  httplib::Server server_;
  mutable std::mutex mutex_;
  mutable std::condition_variable seen_cv_;
  std::vector<SeenRequest> seen_;
  std::map<std::string, std::deque<ServiceAnswer>> queued_;
  std::map<std::string, ServiceAnswer> standing_;
  std::optional<pommeray::testing::LoopbackListener> listener_;
};

}  // namespace pommeray::bridge::testing
