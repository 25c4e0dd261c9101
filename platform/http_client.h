#pragma once
// The one shared HTTP client of the desktop side, on libcurl. Cheap to copy: copies share
// one CURLSH (DNS cache and TLS sessions) and a small stock of idle easy handles, which
// keep their connections for reuse. Each request takes one easy handle to itself.
//
// http and https only. Only a GET follows redirects (at most 10, never from https to http, and
// past a hop to another origin without the bearer or any secret header); other methods get the
// 3xx itself. Answer bodies read whole are capped (kMaxBodyBytes unless the request sets its
// own); a streamed body only by the request's own cap. A header with a control character is
// refused before anything is sent; never verbose. Only a GET goes out on a connection used
// before, so nothing else is ever sent twice by the client itself.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json.h"

namespace pommeray::platform {

enum class Method { get, post, put, del };

struct HttpHeader {
  std::string name;
  std::string value;
  // Carries a credential: never sent to an origin other than the request's own. The bearer,
  // and any header named Authorization, Proxy-Authorization or Cookie, count as secret anyway.
  bool secret = false;
};

// One part of a multipart form: a text part, or a file part when filename is set.
struct FormPart {
  std::string name;
  std::string data;  // the text, or the file's bytes
  std::optional<std::string> filename;
  std::optional<std::string> content_type;

  static FormPart text(std::string name, std::string value);
  static FormPart file(std::string name, std::string filename, std::string content_type, std::string bytes);
};

struct JsonBody {
  Json value;  // sent as application/json
};
struct RawBody {
  std::string bytes;
  std::string content_type;
};
struct FormBody {
  std::vector<FormPart> parts;  // multipart/form-data, in this order
};
using HttpBody = std::variant<std::monostate, JsonBody, RawBody, FormBody>;

// A body that brings fewer than `bytes` in any `window` has stalled.
struct LowSpeed {
  std::size_t bytes = 0;
  std::chrono::milliseconds window{0};
};

struct HttpRequest {
  Method method = Method::get;
  std::string url;
  std::vector<HttpHeader> headers;
  // Sent as "Authorization: Bearer {token}".
  std::optional<std::string> bearer;
  HttpBody body;
  // Only a shorter time-out than the client's overall one takes effect. It spans all the
  // redirects followed; for stream() it ends at the final answer's head.
  std::optional<std::chrono::milliseconds> timeout;
  // The most bytes an answer's body may hold; when not set, HttpClient::kMaxBodyBytes for
  // send() and no cap for stream().
  std::optional<std::size_t> max_body_bytes = std::nullopt;
  // stream() only: the body fails once a window passes that brought fewer bytes than this;
  // HttpClient::kStreamLowSpeed when not set.
  std::optional<LowSpeed> low_speed = std::nullopt;
};

struct HttpResponse {
  long status = 0;
  std::vector<HttpHeader> headers;  // of the final answer, in the order received
  std::string body;

  // The first header of that name, in any letter case.
  std::optional<std::string> header(std::string_view name) const;
  bool success() const { return status >= 200 && status <= 299; }
};

enum class HttpFailureKind {
  unreachable,      // the host could not be resolved or refused the connection
  timed_out,        // the connect time-out or the request's overall time-out ran out
  cut_off,          // the connection broke off in the middle of the answer
  invalid_request,  // refused before sending (a header with a control character)
  too_large,        // the answer's body declared or grew past the request's cap
  other,            // TLS, a refused redirect, a malformed address, ...
  stopped,          // a stream's callback asked to stop
};

struct HttpFailure {
  HttpFailureKind kind = HttpFailureKind::other;
  std::string message;  // the client's description; never holds a header value
  // The final answer's status and headers had arrived when it failed.
  bool answer_started = false;
  long status = 0;  // that answer's status, when answer_started
  // The whole request, its body included, had gone out: the server may be acting on it.
  bool request_sent = false;
};

class HttpResult {
 public:
  HttpResult(HttpResponse response) : value_(std::move(response)) {}  // NOLINT
  HttpResult(HttpFailure failure) : value_(std::move(failure)) {}     // NOLINT

  // An answer arrived whole, whatever its status.
  bool ok() const { return std::holds_alternative<HttpResponse>(value_); }
  const HttpResponse& response() const { return std::get<HttpResponse>(value_); }
  HttpResponse& response() { return std::get<HttpResponse>(value_); }
  const HttpFailure& failure() const { return std::get<HttpFailure>(value_); }

 private:
  std::variant<HttpResponse, HttpFailure> value_;
};

// The final answer's status line and headers, as a stream hands them over before the body.
struct HttpHead {
  long status = 0;
  std::vector<HttpHeader> headers;  // in the order received

  std::optional<std::string> header(std::string_view name) const;
  bool success() const { return status >= 200 && status <= 299; }
};

// What a stream does with the final answer. All run on the calling thread, inside stream();
// returning false ends the transfer at once (kind stopped). Bodies of redirects that are
// followed reach neither.
struct HttpStreamHandler {
  std::function<bool(const HttpHead&)> on_head;    // once, before any of the body
  std::function<bool(std::string_view)> on_chunk;  // each piece of the body as it arrives
  // Asked now and then, at least about once a second, also while nothing arrives.
  std::function<bool()> go_on = {};
};

// Where a GET's redirect leads, decided from the address it was sent to, the Location resolved
// against it, and which hop this would be (the first redirect is hop 1).
struct RedirectDecision {
  enum class Step {
    follow,                      // same origin: the credentials go along
    follow_without_credentials,  // another origin: no bearer, no secret header, from then on
    refuse,                      // the request fails (kind other) with the reason
  };
  Step step = Step::refuse;
  std::string reason;  // why it is refused; empty otherwise
};

inline constexpr int kMaxRedirects = 10;

// Pure: origins are compared on scheme, host (in any letter case) and port, default ports
// filled in.
RedirectDecision decide_redirect(std::string_view from, std::string_view to, int hop);

// The Location of an answer from `current`, resolved against it; nothing if it is malformed.
std::optional<std::string> resolve_location(std::string_view current, std::string_view location);

// The client could not be built; start-up stops with "could not build the HTTP client".
class HttpClientBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HttpClient {
 public:
  static constexpr std::string_view kUserAgent = "PommerayDesktop/" POMMERAY_VERSION_VALUE;
  static constexpr std::chrono::milliseconds kConnectTimeout{10'000};
  // From sending until the final answer's body has been read, across all redirects; no
  // separate read time-out.
  static constexpr std::chrono::milliseconds kOverallTimeout{300'000};
  // The cap on an answer's body when the request names none.
  static constexpr std::size_t kMaxBodyBytes = std::size_t{16} * 1024 * 1024;
  // A streamed body has no overall time-out, so a large file on a slow line arrives; one that
  // stalls fails.
  static constexpr LowSpeed kStreamLowSpeed{1024, std::chrono::milliseconds{60'000}};

  // Throws HttpClientBuildError.
  static HttpClient build();

  // Sends one request and reads its whole answer. Blocks: never on the main thread.
  HttpResult send(const HttpRequest& request) const;

  // Sends one request and hands its answer over piece by piece: none once the body has
  // arrived whole, else the failure (answer_started tells whether on_head ran). The same
  // rules as send() (redirects, secret headers), except that the overall time-out ends at the
  // final answer's head and the body is held to the low-speed limit instead. Blocks: never on
  // the main thread.
  // An exception from a handler ends the transfer and comes out of stream().
  std::optional<HttpFailure> stream(const HttpRequest& request, const HttpStreamHandler& handler) const;

 private:
  struct Shared;
  explicit HttpClient(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  HttpResult perform(const HttpRequest& request, const HttpStreamHandler* handler) const;
  std::shared_ptr<Shared> shared_;
};

}  // namespace pommeray::platform
