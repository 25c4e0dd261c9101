#pragma once
// A loopback stand-in for the batches endpoints: records every POST as it came (the raw
// target, the bearer, the form's parts in order) and answers from a list the test sets,
// 201 {"id":"b-1"} once the list is used up.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <ostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

namespace pommeray::testing {

struct SeenPart {
  std::string name;
  std::string filename;
  std::string content_type;
  std::string data;
  bool operator==(const SeenPart&) const = default;
};
inline void PrintTo(const SeenPart& part, std::ostream* out) {
  *out << "{" << part.name << ", " << part.filename << ", " << part.content_type << ", \"" << part.data << "\"}";
}

struct SeenUpload {
  std::string target;  // as sent, still percent-encoded
  std::string authorization;
  std::vector<SeenPart> parts;

  std::vector<std::string> part_names() const {
    std::vector<std::string> names;
    for (const auto& part : parts) names.push_back(part.name);
    return names;
  }
};

struct Answer {
  int status = 201;
  std::string body = R"({"id":"b-1"})";
  bool cut_off = false;  // declares the body's length, sends a little of it and breaks off
};

class BatchesServer {
 public:
  BatchesServer() {
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& reader) {
      SeenUpload seen{req.target, req.get_header_value("Authorization"), {}};
      if (req.is_multipart_form_data()) {
        reader(
            [&](const httplib::MultipartFormData& part) {
              seen.parts.push_back({part.name, part.filename, part.content_type, {}});
              return true;
            },
            [&](const char* data, std::size_t size) {
              seen.parts.back().data.append(data, size);
              return true;
            });
      }
      Answer answer;
      {
        std::lock_guard lock(mutex_);
        seen_.push_back(std::move(seen));
        if (!answers_.empty()) {
          answer = std::move(answers_.front());
          answers_.pop_front();
        }
      }
      res.status = answer.status;
      if (answer.cut_off) {
        res.set_content_provider(100'000, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
          sink.write("{\"id\":", 6);
          return false;
        });
      } else {
        res.set_content(answer.body, "application/json");
      }
    });
    listener_.emplace(server_);
  }
  ~BatchesServer() { listener_.reset(); }

  std::string origin() const { return listener_->origin(); }

  void answer(Answer next) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(next));
  }

  std::vector<SeenUpload> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  httplib::Server server_;
  std::optional<LoopbackListener> listener_;
  mutable std::mutex mutex_;
  std::deque<Answer> answers_;
  std::vector<SeenUpload> seen_;
};

// A loopback port nobody listens on: bound, then let go.
inline int closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

}  // namespace pommeray::testing
