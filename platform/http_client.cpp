/*
 * Sends one HTTP request over libcurl and follows a GET's redirects itself, one transfer per hop.
 * After the request is checked, a pooled handle is set up and run in a loop, while the callbacks
 * fill a Transfer that lives for a single hop or pass the final answer to a stream handler. A
 * callback that stops the transfer leaves its reason there, and perform reads that before
 * libcurl's own code. Each redirect is resolved and judged before the next hop, which may drop the
 * credentials. Handles share DNS and TLS session caches under locks but keep their own
 * connections.
 */
#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>

#include "base/ascii.h"

namespace pommeray::platform {

// With neither a file name nor a type, perform sets neither on the part.
FormPart FormPart::text(std::string name, std::string value) {
  return FormPart{std::move(name), std::move(value), std::nullopt, std::nullopt};
}

// The bytes take the second place in the aggregate, ahead of file name and type, unlike the order
// of the parameters.
FormPart FormPart::file(std::string name, std::string filename, std::string content_type, std::string bytes) {
  return FormPart{std::move(name), std::move(bytes), std::move(filename), std::move(content_type)};
}

namespace {

bool is_token_char(unsigned char c) {
  if (std::isalnum(c)) return true;
  // strchr also finds the NUL that ends its string, so NUL has to be ruled out separately.
  return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool valid_header_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return is_token_char(static_cast<unsigned char>(c)); });
}

// CR, LF, NUL and the other control characters could end the header or smuggle another.
bool valid_header_value(std::string_view value) {
  // Tab and bytes from 0x80 up pass. Without the cast those high bytes would be negative where
  // char is signed, and so count as below 0x20.
  return std::none_of(value.begin(), value.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t') || c == 0x7f;
  });
}

// The result is a view into the caller's text, not a copy.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// 304 is left out: it answers a conditional request and names no new address.
bool followed_redirect(long status) {
  return status == 300 || status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Headers that carry a credential whether or not the caller marked them.
bool is_secret(const HttpHeader& header) {
  return header.secret || base::equal_ignoring_ascii_case(header.name, "authorization") ||
         base::equal_ignoring_ascii_case(header.name, "proxy-authorization") || base::equal_ignoring_ascii_case(header.name, "cookie");
}

// A larger unit is used only when it divides evenly, so nothing is rounded: 2097152 gives "2 MiB",
// 3072 gives "3 KiB" and 1536 stays "1536 bytes".
std::string size_in_words(std::size_t bytes) {
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMiB = kKiB * 1024;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// What one transfer (one hop) collects.
struct Transfer {
  std::size_t max_body = 0;
  bool follows_redirects = false;  // a redirect's answer is then not the final one

  // Belongs to the newest block of headers; 0 until a status line has been read.
  long status = 0;
  std::optional<std::string> location;
  std::optional<std::size_t> declared_length;
  // Set once the headers of the final answer are complete, not for an interim answer or a redirect
  // that will be followed. The stream's body, its clock and the status in a failure all depend on
  // it.
  bool answer_started = false;
  // Set just before a callback aborts, since libcurl itself would report no more than a failed
  // write.
  bool too_large = false;
  std::vector<HttpHeader> headers;
  std::string body;

  // Streaming: the final answer goes to the handler instead of into body.
  const HttpStreamHandler* handler = nullptr;
  // Never passes max_body, so the subtraction in on_body cannot wrap below zero.
  std::size_t streamed = 0;
  bool stopped = false;
  // An exception must not unwind through libcurl's C code, so it waits here until
  // curl_easy_perform has returned and perform can throw it again.
  std::exception_ptr raised;
  // A stream waits for its head until the deadline, then for each window's share of the body.
  std::chrono::steady_clock::time_point head_deadline;
  LowSpeed low_speed;
  std::chrono::steady_clock::time_point window_start;
  // The value of streamed when the current window began; the difference is what this window has
  // brought.
  std::size_t window_from = 0;
  std::optional<std::string> timed_out;  // why the stream gave up waiting

  // Runs a handler; a false answer or an exception stops the transfer.
  template <class F>
  bool go_on(F&& call) {
    try {
      if (call()) return true;
    } catch (...) {
      raised = std::current_exception();
    }
    stopped = true;
    return false;
  }
};

// Returning less than length makes libcurl end the transfer, which is how the limit and a
// handler's refusal take effect.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (transfer->handler != nullptr) {
    // A redirect's own body is read past, as send() drops it.
    if (!transfer->answer_started) return length;
    // Comparing with the room left avoids an overflowing sum. With a limit of 100 and 90 streamed,
    // a chunk of 10 passes and one of 11 is refused whole.
    if (length > transfer->max_body - transfer->streamed) {
      transfer->too_large = true;
      return 0;
    }
    // Counted before the handler runs, and also without an on_chunk, so that the low-speed check
    // sees the bytes either way.
    transfer->streamed += length;
    if (!transfer->handler->on_chunk) return length;
    const std::string_view chunk(data, length);
    return transfer->go_on([&] { return transfer->handler->on_chunk(chunk); }) ? length : 0;
  }
  // A redirect's body is collected here too, under the same limit, and goes away with its hop's
  // Transfer.
  if (length > transfer->max_body - transfer->body.size()) {
    transfer->too_large = true;
    return 0;  // stops the transfer
  }
  transfer->body.append(data, length);
  return length;
}

// The digits of a Content-Length; a value too large to hold reads as the largest.
std::optional<std::size_t> read_length(std::string_view value) {
  // An empty value, or one with anything but digits such as "12, 12", counts as no declared
  // length.
  if (value.empty()) return std::nullopt;
  std::size_t length = 0;
  for (const char c : value) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const auto digit = static_cast<std::size_t>(c - '0');
    // Tested before the multiplication: length * 10 + digit fits exactly when length is at most
    // (max - digit) / 10.
    if (length > (std::numeric_limits<std::size_t>::max() - digit) / 10) return std::numeric_limits<std::size_t>::max();
    length = length * 10 + digit;
  }
  return length;
}

// Works line by line: a status line clears what the last block left, the lines after it collect
// headers, and the empty line decides whether this is the final answer and whether its body is
// wanted.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t length = size * count;
  std::string_view line(data, length);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);

  if (line.substr(0, 5) == "HTTP/") {
    // A new answer begins: an interim one or the one of this hop.
    transfer->headers.clear();
    transfer->location.reset();
    transfer->declared_length.reset();
    transfer->answer_started = false;
    transfer->status = 0;
    // "HTTP/1.1 204 No Content" gives 204: the digits after the first space, up to the first other
    // character.
    const auto space = line.find(' ');
    if (space != std::string_view::npos) {
      long status = 0;
      for (size_t i = space + 1; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
        status = status * 10 + (line[i] - '0');
      }
      transfer->status = status;
    }
  } else if (line.empty()) {
    // Includes a status of 0, so a status line without a readable number never starts the answer.
    const bool interim = transfer->status < 200;
    // A 302 without a Location is a final answer, and so is any redirect when the request does not
    // follow them.
    const bool redirect = transfer->follows_redirects && followed_redirect(transfer->status) && transfer->location;
    if (!interim && !redirect) {
      transfer->answer_started = true;
      // The first low-speed window opens with the body, so time spent waiting for the head does
      // not count against it.
      transfer->window_start = std::chrono::steady_clock::now();
    }
    // Refused before its body is read. 204 and 304 answers have no body whatever they declare.
    const bool has_body = !interim && transfer->status != 204 && transfer->status != 304;
    // Holds for a redirect's answer as well, as its body would still have to be received.
    if (has_body && transfer->declared_length && *transfer->declared_length > transfer->max_body) {
      transfer->too_large = true;
      return 0;  // stops the transfer
    }
    // Comes after the size test, so a handler gets no head whose declared body is already over the
    // limit.
    if (transfer->answer_started && transfer->handler != nullptr && transfer->handler->on_head) {
      const HttpHead head{transfer->status, transfer->headers};
      if (!transfer->go_on([&] { return transfer->handler->on_head(head); })) return 0;
    }
  } else if ((line.front() == ' ' || line.front() == '\t') && !transfer->headers.empty()) {
    // A folded line continues the header before it: "a" followed by an indented "b" becomes "a b".
    auto& last = transfer->headers.back().value;
    last.push_back(' ');
    last.append(trim(line));
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    // Splits at the first colon, so a value such as "a:80" keeps its own.
    HttpHeader header{std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1)))};
    if (base::equal_ignoring_ascii_case(header.name, "location") && !header.value.empty() && !transfer->location) {
      transfer->location = header.value;
    }
    // Of several declared lengths the largest counts, so that the limit is held against the
    // biggest claim.
    if (base::equal_ignoring_ascii_case(header.name, "content-length")) {
      const auto declared = read_length(header.value);
      if (declared && (!transfer->declared_length || *declared > *transfer->declared_length)) {
        transfer->declared_length = declared;
      }
    }
    // Moved last, because the tests above still read the header.
    transfer->headers.push_back(std::move(header));
  }
  // A line that fits no branch, such as one without a colon, is passed over but reported as taken;
  // any other count would end the transfer.
  return length;
}

// 2000 ms reads "2 s", while 1500 ms stays "1500 ms" rather than being rounded.
std::string duration_in_words(std::chrono::milliseconds span) {
  if (span.count() % 1000 == 0) return std::to_string(span.count() / 1000) + " s";
  return std::to_string(span.count()) + " ms";
}

// A stream's own clock: libcurl asks about once a second, also while nothing arrives.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // perform installs this callback for streams alone, so handler is not null here. A non-zero
  // return ends the transfer.
  auto* transfer = static_cast<Transfer*>(user);
  // Asked first, so the caller can stop a stream that has not yet had an answer.
  if (transfer->handler->go_on && !transfer->go_on([&] { return transfer->handler->go_on(); })) return 1;
  const auto now = std::chrono::steady_clock::now();
  // Stays false through interim answers and followed redirects, so one deadline covers all hops up
  // to the final head.
  if (!transfer->answer_started) {
    if (now < transfer->head_deadline) return 0;
    transfer->timed_out = "no answer came in time";
    return 1;
  }
  if (now - transfer->window_start < transfer->low_speed.window) return 0;
  // Judged per whole window. With a rule of 100 bytes in 10 s, 99 bytes end the stream and 100
  // open the next window.
  if (transfer->streamed - transfer->window_from < transfer->low_speed.bytes) {
    transfer->timed_out = "the answer brought less than " + size_in_words(transfer->low_speed.bytes) + " in " +
                          duration_in_words(transfer->low_speed.window);
    return 1;
  }
  transfer->window_start = now;
  // Starting the count anew keeps an early burst from making up for a later stall.
  transfer->window_from = transfer->streamed;
  return 0;
}

// Aborts by our own callbacks do not get this far, as perform deals with their reasons first.
HttpFailureKind kind_of(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return HttpFailureKind::unreachable;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpFailureKind::timed_out;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
      return HttpFailureKind::cut_off;
    default:
      return HttpFailureKind::other;
  }
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeDeleter {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

// Limits the handles kept between requests, not the requests running at once: a ninth gets a
// handle too, which is cleaned up if the pool is full when it comes back.
constexpr size_t kIdleHandles = 8;

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

// Flags for reading an address from a server: any scheme parses, so that a refusal can name it.
constexpr unsigned kUrlFlags = CURLU_NON_SUPPORT_SCHEME;

// The text is allocated by libcurl, so it is copied and then released with curl_free. A part the
// address lacks gives nullopt.
std::optional<std::string> url_part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
  std::string out(text);
  curl_free(text);
  return out;
}

// Null when the address does not parse and also when no handle could be allocated. libcurl copies
// the text, so the temporary string may go at once.
Url parse_url(std::string_view text) {
  Url url(curl_url());
  if (!url) return nullptr;
  if (curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), kUrlFlags) != CURLUE_OK) return nullptr;
  return url;
}

struct Origin {
  std::string scheme;
  std::string host;
  std::string port;
  bool operator==(const Origin&) const = default;
};

std::optional<Origin> origin_of(CURLU* url) {
  auto scheme = url_part(url, CURLUPART_SCHEME);
  auto host = url_part(url, CURLUPART_HOST);
  // Fills in the scheme's default, 443 for https and 80 for http, so an address with the port
  // written out has the same origin as one without it.
  auto port = url_part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) return std::nullopt;
  // Scheme and host ignore case, so they are lowered before Origin compares them byte by byte.
  return Origin{base::ascii_lower(*scheme), base::ascii_lower(*host), std::move(*port)};
}

// Whether the request's head and all of its body had gone out on this hop.
bool request_sent(CURL* handle) {
  long head_bytes = 0;
  curl_off_t body_bytes = 0;
  curl_off_t body_length = -1;
  // A head that never went out, or a query that fails, reads as not sent.
  if (curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &head_bytes) != CURLE_OK || head_bytes <= 0) return false;
  if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &body_length) != CURLE_OK) return false;
  if (body_length <= 0) return true;  // no body, or none of a known length
  if (curl_easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &body_bytes) != CURLE_OK) return false;
  // Of a 1000-byte body, 999 bytes gone out still count as not sent.
  return body_bytes >= body_length;
}

}  // namespace

RedirectDecision decide_redirect(std::string_view from, std::string_view to, int hop) {
  using Step = RedirectDecision::Step;
  auto refuse = [](std::string reason) { return RedirectDecision{Step::refuse, std::move(reason)}; };
  // hop is the number of the redirect about to be taken, starting at 1, so exactly kMaxRedirects
  // of them can be followed.
  if (hop > kMaxRedirects) return refuse("more than " + std::to_string(kMaxRedirects) + " redirects");

  const Url target = parse_url(to);
  const auto target_scheme = target ? url_part(target.get(), CURLUPART_SCHEME) : std::nullopt;
  if (!target_scheme) return refuse("a redirect to a malformed address is not followed");
  const std::string scheme = base::ascii_lower(*target_scheme);
  if (scheme != "http" && scheme != "https") return refuse("a redirect to a " + scheme + " address is not followed");

  const Url source = parse_url(from);
  const auto source_origin = source ? origin_of(source.get()) : std::nullopt;
  const auto target_origin = origin_of(target.get());
  // An address can parse and still lack the host or port that the comparison of origins needs.
  if (!source_origin || !target_origin) return refuse("a redirect to a malformed address is not followed");
  // Dropping the credentials would not be enough here: the address and the answer would still
  // travel unencrypted.
  if (source_origin->scheme == "https" && target_origin->scheme == "http") {
    return refuse("a redirect from https to http is not followed");
  }
  // All three parts must match. From http to https on the same host is therefore another origin,
  // followed without credentials.
  if (*source_origin == *target_origin) return {Step::follow, {}};
  return {Step::follow_without_credentials, {}};
}

std::optional<std::string> resolve_location(std::string_view current, std::string_view location) {
  // Setting an address on a handle that already holds one resolves it against that one: from /a/b,
  // "c" gives /a/c and "/c" gives /c, while an absolute address replaces it.
  Url url = parse_url(current);
  if (!url) return std::nullopt;
  // As libcurl resolves a Location itself: spaces and bytes past ASCII are percent-encoded.
  if (curl_url_set(url.get(), CURLUPART_URL, std::string(location).c_str(), kUrlFlags | CURLU_URLENCODE) != CURLUE_OK) {
    return std::nullopt;
  }
  return url_part(url.get(), CURLUPART_URL);
}

// The share keeps a raw pointer to this object for its lock callbacks, so the object must stay at
// one address and cannot be copied.
struct HttpClient::Shared {
  CURLSH* share = nullptr;
  // One mutex per kind of data, so a DNS lookup does not hold up a TLS session lookup.
  std::array<std::mutex, static_cast<size_t>(CURL_LOCK_DATA_LAST)> locks;
  std::mutex idle_mutex;
  std::vector<CURL*> idle;

  Shared() = default;
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  ~Shared() {
    // Handles go first: a pooled handle stays attached to the share even after its reset, and
    // libcurl will not free a share still in use.
    for (CURL* handle : idle) curl_easy_cleanup(handle);
    if (share != nullptr) curl_share_cleanup(share);
  }

  // The kind of access is ignored and readers lock exclusively too, since unlock is not told which
  // kind it ends.
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Shared*>(user)->locks.at(static_cast<size_t>(data)).lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<Shared*>(user)->locks.at(static_cast<size_t>(data)).unlock();
  }

  CURL* take_handle() {
    {
      std::lock_guard guard(idle_mutex);
      if (!idle.empty()) {
        // The handle given back last goes out first, as its connections have been idle the
        // shortest.
        CURL* handle = idle.back();
        idle.pop_back();
        return handle;
      }
    }
    // Created outside the lock, so other requests need not wait; may be null, which perform
    // checks.
    return curl_easy_init();
  }

  // The handle keeps its live connections across the reset, for the next request.
  void give_back(CURL* handle) {
    // Must come before the handle is pooled: its options still point at the finished request's
    // local buffers, which the next request must not use.
    curl_easy_reset(handle);
    {
      std::lock_guard guard(idle_mutex);
      if (idle.size() < kIdleHandles) {
        idle.push_back(handle);
        return;
      }
    }
    // The pool is full, so this handle's connections are closed, outside the lock.
    curl_easy_cleanup(handle);
  }
};

HttpClient HttpClient::build() {
  // The outcome is kept as well as the once flag, so after a failed start every later build throws
  // too, not just the first.
  static std::once_flag once;
  static CURLcode global = CURLE_OK;
  std::call_once(once, [] { global = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (global != CURLE_OK) throw HttpClientBuildError(std::string("libcurl did not start: ") + curl_easy_strerror(global));

  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  bool has_https = false;
  for (const char* const* protocol = info->protocols; protocol != nullptr && *protocol != nullptr; ++protocol) {
    if (std::strcmp(*protocol, "https") == 0) has_https = true;
  }
  // Found out here, at start-up, rather than at the first https request.
  if (!has_https) throw HttpClientBuildError("libcurl was built without https");

  // Owned before the share is set up, so a throw below still frees it through the destructor.
  auto shared = std::make_shared<Shared>();
  shared->share = curl_share_init();
  if (shared->share == nullptr) throw HttpClientBuildError("curl_share_init failed");
  // Connections are not put in the share: libcurl does not support sharing them between
  // threads. Each idle easy handle keeps its own instead.
  for (const CURLSHcode code : {
           curl_share_setopt(shared->share, CURLSHOPT_LOCKFUNC, &Shared::lock),
           curl_share_setopt(shared->share, CURLSHOPT_UNLOCKFUNC, &Shared::unlock),
           curl_share_setopt(shared->share, CURLSHOPT_USERDATA, shared.get()),
           curl_share_setopt(shared->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS),
           curl_share_setopt(shared->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION),
       }) {
    // All the calls have run by now; the first that failed gives the message.
    if (code != CURLSHE_OK) throw HttpClientBuildError(curl_share_strerror(code));
  }
  return HttpClient(std::move(shared));
}

// When a name repeats, the first value is returned; the others remain in headers.
std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (const auto& h : headers) {
    if (base::equal_ignoring_ascii_case(h.name, name)) return h.value;
  }
  return std::nullopt;
}

std::optional<std::string> HttpHead::header(std::string_view name) const {
  for (const auto& h : headers) {
    if (base::equal_ignoring_ascii_case(h.name, name)) return h.value;
  }
  return std::nullopt;
}

HttpResult HttpClient::send(const HttpRequest& request) const { return perform(request, nullptr); }

std::optional<HttpFailure> HttpClient::stream(const HttpRequest& request, const HttpStreamHandler& handler) const {
  HttpResult result = perform(request, &handler);
  // The handler has already had the head and the body, so the response itself is dropped.
  if (result.ok()) return std::nullopt;
  return result.failure();
}

HttpResult HttpClient::perform(const HttpRequest& request, const HttpStreamHandler* handler) const {
  auto refuse = [](std::string message) {
    return HttpResult(HttpFailure{HttpFailureKind::invalid_request, std::move(message), false});
  };
  auto out_of_memory = [] { return HttpResult(HttpFailure{HttpFailureKind::other, "out of memory", false}); };

  // Checked before anything is sent; the message names the header, never its value.
  std::vector<HttpHeader> headers = request.headers;
  // Marked secret, so it stays behind when a redirect leaves the origin.
  if (request.bearer) headers.push_back({"Authorization", "Bearer " + *request.bearer, true});
  // The body's type goes only with the body, on the first hop.
  std::optional<HttpHeader> body_type;
  if (const auto* json = std::get_if<JsonBody>(&request.body)) {
    (void)json;
    body_type = HttpHeader{"Content-Type", "application/json"};
  } else if (const auto* raw = std::get_if<RawBody>(&request.body)) {
    body_type = HttpHeader{"Content-Type", raw->content_type};
  }
  // Holds pointers into headers, so nothing may be added to that vector while they are in use.
  std::vector<const HttpHeader*> checked;
  for (const auto& header : headers) checked.push_back(&header);
  if (body_type) checked.push_back(&*body_type);
  for (const HttpHeader* header : checked) {
    if (!valid_header_name(header->name)) return refuse("the header name \"" + header->name + "\" is not allowed");
    if (!valid_header_value(header->value)) return refuse("the header " + header->name + " holds a control character");
  }
  if (const auto* form = std::get_if<FormBody>(&request.body)) {
    for (const auto& part : form->parts) {
      // These three end up in the part's own header lines. Its data is not checked, since it may
      // be any bytes.
      const bool clean = valid_header_value(part.name) && valid_header_value(part.filename.value_or("")) &&
                         valid_header_value(part.content_type.value_or(""));
      if (!clean) return refuse("a form part's name, file name or type holds a control character");
    }
  }

  // The header lines of one hop; secret ones only while the request stays on its own origin.
  auto header_lines = [&](bool first_hop, bool credentials) -> std::unique_ptr<curl_slist, SlistDeleter> {
    std::unique_ptr<curl_slist, SlistDeleter> list;
    auto add = [&](const std::string& line) {
      // On failure the old list is untouched and still owned. On success it is part of the grown
      // one, so it must be released, not freed, before the new head is taken over.
      curl_slist* grown = curl_slist_append(list.get(), line.c_str());
      if (grown == nullptr) return false;
      (void)list.release();
      list.reset(grown);
      return true;
    };
    for (const auto& header : headers) {
      if (!credentials && is_secret(header)) continue;
      if (!add(header.name + ": " + header.value)) return nullptr;
    }
    if (first_hop && body_type && !add(body_type->name + ": " + body_type->value)) return nullptr;
    // An empty body has no type; libcurl would otherwise claim a url-encoded form.
    const bool empty_body = std::holds_alternative<std::monostate>(request.body) &&
                            (request.method == Method::post || request.method == Method::put);
    // A name with nothing after the colon tells libcurl to leave out its own header of that name.
    if (first_hop && empty_body && !add("Content-Type:")) return nullptr;
    // No "Expect: 100-continue" wait before large uploads.
    if (!add("Expect:")) return nullptr;
    return list;
  };
  std::unique_ptr<curl_slist, SlistDeleter> header_list = header_lines(true, true);
  if (!header_list) return out_of_memory();

  CURL* handle = shared_->take_handle();
  if (handle == nullptr) return HttpFailure{HttpFailureKind::other, "could not start a request", false};
  // Declared before the form so that the form is freed first and the handle then goes back.
  struct Lease {
    Shared& shared;
    CURL* handle;
    ~Lease() { shared.give_back(handle); }
  } lease{*shared_, handle};

  std::array<char, CURL_ERROR_SIZE> error{};
  std::unique_ptr<curl_mime, MimeDeleter> mime;
  // libcurl does not copy POSTFIELDS, so the serialised text has to outlive the transfer.
  std::string json_text;

  auto milliseconds = [](std::chrono::milliseconds ms) { return static_cast<long>(ms.count()); };
  std::chrono::milliseconds overall = kOverallTimeout;
  // A request can only shorten the overall time; a zero, negative or longer value leaves the
  // default.
  if (request.timeout && *request.timeout > std::chrono::milliseconds(0) && *request.timeout < overall) {
    overall = *request.timeout;
  }
  const auto deadline = std::chrono::steady_clock::now() + overall;
  // Without a limit of its own a stream is in effect unbounded, as it does not gather in memory
  // here; a plain answer falls back to kMaxBodyBytes.
  const std::size_t max_body = request.max_body_bytes.value_or(
      handler != nullptr ? std::numeric_limits<std::size_t>::max() : kMaxBodyBytes);

  curl_easy_setopt(handle, CURLOPT_SHARE, shared_->share);
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  // Redirects are followed below, hop by hop, by our rules rather than libcurl's.
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for its time-outs, which do not suit a program with several
  // threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_VERBOSE, 0L);
  // libcurl copies string options such as this one, so a temporary will do.
  curl_easy_setopt(handle, CURLOPT_USERAGENT, std::string(kUserAgent).c_str());
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(kConnectTimeout));
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error.data());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &on_header);

  const std::string* fields = nullptr;
  if (const auto* json = std::get_if<JsonBody>(&request.body)) {
    json_text = json->value.dump();
    fields = &json_text;
  } else if (const auto* raw = std::get_if<RawBody>(&request.body)) {
    fields = &raw->bytes;
  } else if (const auto* form = std::get_if<FormBody>(&request.body)) {
    mime.reset(curl_mime_init(handle));
    if (!mime) return out_of_memory();
    for (const auto& part : form->parts) {
      curl_mimepart* p = curl_mime_addpart(mime.get());
      if (p == nullptr) return out_of_memory();
      curl_mime_name(p, part.name.c_str());
      // Passed with its size and copied, so the data may hold NUL bytes.
      curl_mime_data(p, part.data.data(), part.data.size());
      if (part.filename) curl_mime_filename(p, part.filename->c_str());
      if (part.content_type) curl_mime_type(p, part.content_type->c_str());
    }
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
  } else if (request.method == Method::post || request.method == Method::put) {
    // A pointer to an empty body is still needed: it is what makes libcurl send a POST with length
    // 0. Static, so that it outlives the transfer.
    static const std::string kEmpty;
    fields = &kEmpty;
  }
  if (fields != nullptr) {
    // Without a size libcurl would measure the body as a C string and stop at its first NUL.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(fields->size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, fields->data());
  }

  switch (request.method) {
    case Method::get:
      // A body turns the request into a POST; the custom word puts GET back on the request line.
      if (fields != nullptr || mime) curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "GET");
      break;
    case Method::post:
      break;  // the body makes it a POST
    case Method::put:
      curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "PUT");
      break;
    case Method::del:
      curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "DELETE");
      break;
  }

  // libcurl sends a request again by itself when a connection it had used before closes
  // without an answer. For anything but a GET the service may already have acted on the first
  // (a scan filed, a refresh token spent), so such a request goes out on a connection of its
  // own, which libcurl never tries twice.
  if (request.method != Method::get) curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);

  // Only a GET follows redirects, so every later hop is a plain GET without a body.
  const bool follows = request.method == Method::get;
  std::string url = request.url;
  bool credentials = true;
  for (int hop = 0;; ++hop) {
    // Rounded up, so 0.4 ms left becomes 1 ms: libcurl would read 0 as no time limit at all.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds(0)) {
      return HttpFailure{HttpFailureKind::timed_out, "the time-out ran out after " + std::to_string(hop) + " redirects",
                         false};
    }
    if (hop > 0) {
      auto lines = header_lines(false, credentials);
      if (!lines) return out_of_memory();
      // Frees the list the handle still points at, so the new one must be set below before the
      // next transfer.
      header_list = std::move(lines);
      // The handle keeps its options between hops. This drops the first hop's body, and the next
      // line the word that a GET with a body had needed.
      curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
      curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, nullptr);
    }
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, header_list.get());

    // New for each hop, so a redirect's status, headers and body cannot leak into the next answer.
    Transfer transfer;
    transfer.max_body = max_body;
    transfer.follows_redirects = follows;
    transfer.handler = handler;
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    if (handler == nullptr) {
      // Each hop gets what the earlier ones left of the overall time.
      curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, milliseconds(left));
    } else {
      // The deadline holds until the head; then the body only has to keep arriving.
      transfer.head_deadline = deadline;
      transfer.low_speed = request.low_speed.value_or(kStreamLowSpeed);
      // 0 switches libcurl's own limit off; on_progress keeps the time instead, and is called only
      // because NOPROGRESS is cleared.
      curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 0L);
      curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &on_progress);
      curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    }
    // Cleared so that a message from an earlier hop is not reported for this one.
    error[0] = '\0';

    const CURLcode code = curl_easy_perform(handle);

    // Reads this hop's transfer and handle. The status is given only once the final answer has
    // begun, so a followed redirect's 302 is reported as 0.
    const auto failed = [&](HttpFailureKind kind, std::string message) {
      return HttpFailure{kind, std::move(message), transfer.answer_started,
                         transfer.answer_started ? transfer.status : 0L, request_sent(handle)};
    };
    // Our own reasons come before code, which would show just an aborted transfer. raised comes
    // before stopped, because go_on sets both for an exception.
    if (transfer.raised) std::rethrow_exception(transfer.raised);
    if (transfer.stopped) return failed(HttpFailureKind::stopped, "the transfer was stopped");
    if (transfer.timed_out) return failed(HttpFailureKind::timed_out, *transfer.timed_out);
    if (transfer.too_large) {
      return failed(HttpFailureKind::too_large, "the answer is larger than " + size_in_words(max_body));
    }
    if (code != CURLE_OK) {
      // The error buffer tells more than the general text for the code, but may have stayed empty.
      std::string message = error[0] != '\0' ? std::string(error.data()) : std::string(curl_easy_strerror(code));
      while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
      return failed(kind_of(code), std::move(message));
    }
    // Must agree with the redirect test in on_header; otherwise a stream handler would miss the
    // final answer or be given a redirect's.
    if (!follows || !followed_redirect(transfer.status) || !transfer.location) {
      return HttpResponse{transfer.status, std::move(transfer.headers), std::move(transfer.body)};
    }

    // The address libcurl actually used, normalised, to resolve and compare against.
    char* effective = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) != CURLE_OK || effective == nullptr) {
      effective = url.data();
    }
    // Copied, because the handle owns the text and the next transfer may replace it.
    const std::string current(effective);
    const auto target = resolve_location(current, *transfer.location);
    if (!target) return HttpFailure{HttpFailureKind::other, "a redirect to a malformed address is not followed", false};
    // hop is 0 for the original request, so the first redirect counts as 1.
    const RedirectDecision decision = decide_redirect(current, *target, hop + 1);
    if (decision.step == RedirectDecision::Step::refuse) return HttpFailure{HttpFailureKind::other, decision.reason, false};
    // Never set back to true: a later redirect to the first origin does not bring the credentials
    // back.
    if (decision.step == RedirectDecision::Step::follow_without_credentials) credentials = false;
    url = *target;
  }
}

}  // namespace pommeray::platform
