#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <mutex>

namespace pommeray::platform {

FormPart FormPart::text(std::string name, std::string value) {
  return FormPart{std::move(name), std::move(value), std::nullopt, std::nullopt};
}

FormPart FormPart::file(std::string name, std::string filename, std::string content_type, std::string bytes) {
  return FormPart{std::move(name), std::move(bytes), std::move(filename), std::move(content_type)};
}

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool is_token_char(unsigned char c) {
  if (std::isalnum(c)) return true;
  return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool valid_header_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return is_token_char(static_cast<unsigned char>(c)); });
}

// CR, LF, NUL and the other control characters could end the header or smuggle another.
bool valid_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t') || c == 0x7f;
  });
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

bool followed_redirect(long status) {
  return status == 300 || status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// What one transfer collects.
struct Transfer {
  long status = 0;
  bool has_location = false;
  bool answer_started = false;
  std::vector<HttpHeader> headers;
  std::string body;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  transfer->body.append(data, size * count);
  return size * count;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t length = size * count;
  std::string_view line(data, length);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);

  if (line.substr(0, 5) == "HTTP/") {
    // A new answer begins: an interim one, a redirect's, or the final one.
    transfer->headers.clear();
    transfer->has_location = false;
    transfer->answer_started = false;
    transfer->status = 0;
    const auto space = line.find(' ');
    if (space != std::string_view::npos) {
      long status = 0;
      for (size_t i = space + 1; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
        status = status * 10 + (line[i] - '0');
      }
      transfer->status = status;
    }
  } else if (line.empty()) {
    const bool interim = transfer->status < 200;
    const bool redirect = followed_redirect(transfer->status) && transfer->has_location;
    if (!interim && !redirect) transfer->answer_started = true;
  } else if ((line.front() == ' ' || line.front() == '\t') && !transfer->headers.empty()) {
    auto& last = transfer->headers.back().value;
    last.push_back(' ');
    last.append(trim(line));
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    HttpHeader header{std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1)))};
    if (equal_ignoring_case(header.name, "location")) transfer->has_location = true;
    transfer->headers.push_back(std::move(header));
  }
  return length;
}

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

constexpr size_t kIdleHandles = 8;

}  // namespace

struct HttpClient::Shared {
  CURLSH* share = nullptr;
  std::array<std::mutex, static_cast<size_t>(CURL_LOCK_DATA_LAST)> locks;
  std::mutex idle_mutex;
  std::vector<CURL*> idle;

  Shared() = default;
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  ~Shared() {
    for (CURL* handle : idle) curl_easy_cleanup(handle);
    if (share != nullptr) curl_share_cleanup(share);
  }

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
        CURL* handle = idle.back();
        idle.pop_back();
        return handle;
      }
    }
    return curl_easy_init();
  }

  // The handle keeps its live connections across the reset, for the next request.
  void give_back(CURL* handle) {
    curl_easy_reset(handle);
    {
      std::lock_guard guard(idle_mutex);
      if (idle.size() < kIdleHandles) {
        idle.push_back(handle);
        return;
      }
    }
    curl_easy_cleanup(handle);
  }
};

HttpClient HttpClient::build() {
  static std::once_flag once;
  static CURLcode global = CURLE_OK;
  std::call_once(once, [] { global = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (global != CURLE_OK) throw HttpClientBuildError(std::string("libcurl did not start: ") + curl_easy_strerror(global));

  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  bool has_https = false;
  for (const char* const* protocol = info->protocols; protocol != nullptr && *protocol != nullptr; ++protocol) {
    if (std::strcmp(*protocol, "https") == 0) has_https = true;
  }
  if (!has_https) throw HttpClientBuildError("libcurl was built without https");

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
    if (code != CURLSHE_OK) throw HttpClientBuildError(curl_share_strerror(code));
  }
  return HttpClient(std::move(shared));
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (const auto& h : headers) {
    if (equal_ignoring_case(h.name, name)) return h.value;
  }
  return std::nullopt;
}

HttpResult HttpClient::send(const HttpRequest& request) const {
  auto refuse = [](std::string message) {
    return HttpResult(HttpFailure{HttpFailureKind::invalid_request, std::move(message), false});
  };

  // Checked before anything is sent; the message names the header, never its value.
  std::vector<HttpHeader> headers = request.headers;
  if (request.bearer) headers.push_back({"Authorization", "Bearer " + *request.bearer});
  if (const auto* json = std::get_if<JsonBody>(&request.body)) {
    (void)json;
    headers.push_back({"Content-Type", "application/json"});
  } else if (const auto* raw = std::get_if<RawBody>(&request.body)) {
    headers.push_back({"Content-Type", raw->content_type});
  }
  for (const auto& header : headers) {
    if (!valid_header_name(header.name)) return refuse("the header name \"" + header.name + "\" is not allowed");
    if (!valid_header_value(header.value)) return refuse("the header " + header.name + " holds a control character");
  }
  if (const auto* form = std::get_if<FormBody>(&request.body)) {
    for (const auto& part : form->parts) {
      const bool clean = valid_header_value(part.name) && valid_header_value(part.filename.value_or("")) &&
                         valid_header_value(part.content_type.value_or(""));
      if (!clean) return refuse("a form part's name, file name or type holds a control character");
    }
  }

  std::unique_ptr<curl_slist, SlistDeleter> header_list;
  auto add_header = [&](const std::string& line) {
    curl_slist* grown = curl_slist_append(header_list.get(), line.c_str());
    if (grown == nullptr) return false;
    (void)header_list.release();
    header_list.reset(grown);
    return true;
  };
  for (const auto& header : headers) {
    if (!add_header(header.name + ": " + header.value)) return HttpFailure{HttpFailureKind::other, "out of memory", false};
  }
  // No "Expect: 100-continue" wait before large uploads.
  if (!add_header("Expect:")) return HttpFailure{HttpFailureKind::other, "out of memory", false};

  CURL* handle = shared_->take_handle();
  if (handle == nullptr) return HttpFailure{HttpFailureKind::other, "could not start a request", false};
  // Declared before the form so that the form is freed first and the handle then goes back.
  struct Lease {
    Shared& shared;
    CURL* handle;
    ~Lease() { shared.give_back(handle); }
  } lease{*shared_, handle};

  Transfer transfer;
  std::array<char, CURL_ERROR_SIZE> error{};
  std::unique_ptr<curl_mime, MimeDeleter> mime;
  std::string json_text;

  auto milliseconds = [](std::chrono::milliseconds ms) { return static_cast<long>(ms.count()); };
  std::chrono::milliseconds overall = kOverallTimeout;
  if (request.timeout && *request.timeout > std::chrono::milliseconds(0) && *request.timeout < overall) {
    overall = *request.timeout;
  }

  curl_easy_setopt(handle, CURLOPT_SHARE, shared_->share);
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  // libcurl's default, spelled out: a custom Authorization header is not sent on a redirect
  // to another host, port or scheme.
  curl_easy_setopt(handle, CURLOPT_UNRESTRICTED_AUTH, 0L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_VERBOSE, 0L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, std::string(kUserAgent).c_str());
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(kConnectTimeout));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, milliseconds(overall));
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error.data());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &on_header);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);

  const std::string* fields = nullptr;
  static const std::string kEmpty;
  if (const auto* json = std::get_if<JsonBody>(&request.body)) {
    json_text = json->value.dump();
    fields = &json_text;
  } else if (const auto* raw = std::get_if<RawBody>(&request.body)) {
    fields = &raw->bytes;
  } else if (const auto* form = std::get_if<FormBody>(&request.body)) {
    mime.reset(curl_mime_init(handle));
    if (!mime) return HttpFailure{HttpFailureKind::other, "out of memory", false};
    for (const auto& part : form->parts) {
      curl_mimepart* p = curl_mime_addpart(mime.get());
      if (p == nullptr) return HttpFailure{HttpFailureKind::other, "out of memory", false};
      curl_mime_name(p, part.name.c_str());
      curl_mime_data(p, part.data.data(), part.data.size());
      if (part.filename) curl_mime_filename(p, part.filename->c_str());
      if (part.content_type) curl_mime_type(p, part.content_type->c_str());
    }
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
  } else if (request.method == Method::post || request.method == Method::put) {
    fields = &kEmpty;
    // An empty body has no type; libcurl would otherwise claim a url-encoded form.
    if (!add_header("Content-Type:")) return HttpFailure{HttpFailureKind::other, "out of memory", false};
  }
  if (fields != nullptr) {
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(fields->size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, fields->data());
  }
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, header_list.get());

  switch (request.method) {
    case Method::get:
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

  const CURLcode code = curl_easy_perform(handle);

  if (code != CURLE_OK) {
    std::string message = error[0] != '\0' ? std::string(error.data()) : std::string(curl_easy_strerror(code));
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    return HttpFailure{kind_of(code), std::move(message), transfer.answer_started};
  }
  return HttpResponse{transfer.status, std::move(transfer.headers), std::move(transfer.body)};
}

}  // namespace pommeray::platform
