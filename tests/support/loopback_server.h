#pragma once
// Serves an httplib server on 127.0.0.1 from a thread of its own, so tests drive the real
// HTTP client against it.
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace pommeray::testing {

class LoopbackListener {
 public:
  explicit LoopbackListener(httplib::Server& server) : server_(server) {
    // One request per connection, so that stopping never waits out an idle keep-alive.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackListener() {
    server_.stop();
    thread_.join();
  }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int port() const { return port_; }
  std::string origin(const std::string& host = "127.0.0.1") const {
    return "http://" + host + ":" + std::to_string(port_);
  }

 private:
  httplib::Server& server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace pommeray::testing
