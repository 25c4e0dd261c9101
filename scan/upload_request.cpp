#include "scan/upload_request.h"

#include <cstdio>
#include <utility>

#include "base/strict_json.h"
#include "scan/queue.h"

namespace pommeray::scan {
namespace {

constexpr std::string_view kNoSession = "This computer has no signed-in session.";
constexpr std::string_view kUnreachable = "Could not reach the server: ";
constexpr std::string_view kCutOff = "The answer was cut off: ";
constexpr std::string_view kNeedsRenewing =
    "The sign-in on this computer needed renewing. This will go up at the next try.";
constexpr std::string_view kRunOut = "The sign-in saved on this computer has run out. Sign in again and press Retry.";
constexpr std::string_view kNoBatch =
    "The server took the file but did not say which batch it went into. Open the batches screen and look before "
    "sending it again.";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A batch id comes from the server: anything but the unreserved characters could change the
// path it lands in, so it goes in as exactly one segment.
std::string path_segment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string page_file_name(std::size_t number) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "page-%04zu.jpg", number);
  return buffer;
}

platform::FormBody scan_form(const QueueItem& item, const std::string& bytes,
                             const std::optional<std::vector<std::string>>& pages, bool new_batch) {
  platform::FormBody form;
  if (new_batch) form.parts.push_back(platform::FormPart::text("name", std::string(kNewBatchName)));
  const std::string type = scan_content_type(item.name);
  if (!pages) {
    form.parts.push_back(platform::FormPart::file("documents", item.name, type, bytes));
    return form;
  }
  form.parts.push_back(platform::FormPart::file("file", item.name, type, bytes));
  form.parts.push_back(platform::FormPart::text("pageCount", std::to_string(pages->size())));
  for (std::size_t i = 0; i < pages->size(); ++i) {
    form.parts.push_back(platform::FormPart::file("pages", page_file_name(i + 1), "image/jpeg", (*pages)[i]));
  }
  return form;
}

bool refusal_retryable(long status) { return status < 400 || status > 499 || status == 408; }

}  // namespace

std::optional<std::string> read_batch_answer(std::string_view body) {
  const auto document = base::read_json(body);
  if (!document || !document->is_object()) return std::nullopt;
  const auto id = document->find("id");
  if (id == document->end() || !id->is_string()) return std::nullopt;
  return id->get<std::string>();
}

std::string scan_content_type(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const std::string_view extension = file_name.substr(dot + 1);
  if (equals_ignoring_case(extension, "pdf")) return "application/pdf";
  if (equals_ignoring_case(extension, "png")) return "image/png";
  if (equals_ignoring_case(extension, "webp")) return "image/webp";
  if (equals_ignoring_case(extension, "heic") || equals_ignoring_case(extension, "heif")) return "image/heic";
  return "image/jpeg";
}

std::string refusal_text(long status, std::string_view body) {
  std::string text;
  if (const auto document = base::read_json(body); document && document->is_object()) {
    if (const auto message = document->find("message"); message != document->end()) {
      if (message->is_string()) {
        text = message->get<std::string>();
      } else if (message->is_array()) {
        for (const auto& element : *message) {
          if (!element.is_string()) continue;
          if (!text.empty()) text += "; ";
          text += element.get<std::string>();
        }
      }
    }
  }
  if (!text.empty()) return text;
  return "The server refused the file (" + std::to_string(status) + ").";
}

std::string upload_url(std::string_view server, const std::optional<std::string>& open_batch) {
  while (!server.empty() && server.back() == '/') server.remove_suffix(1);
  std::string url = std::string(server) + "/api/v1/documents/batches";
  if (open_batch) {
    url += '/';
    url += path_segment(*open_batch);
    url += "/files";
  }
  return url;
}

std::variant<platform::HttpResponse, ScanFailed> post_scan(ShellLink& link, const std::string& url,
                                                           const QueueItem& item, const std::string& bytes,
                                                           const std::optional<std::vector<std::string>>& pages,
                                                           bool new_batch) {
  const auto token = link.access_token();
  if (!token || token->empty()) return ScanFailed{std::string(kNoSession), true};

  platform::HttpRequest request;
  request.method = platform::Method::post;
  request.url = url;
  request.bearer = *token;
  request.body = scan_form(item, bytes, pages, new_batch);
  auto result = link.http().send(request);
  if (result.ok()) return std::move(result.response());
  const auto& failure = result.failure();
  // The client reads the body inside the request: a failure after the answer began is a body
  // that was cut off, not a server that could not be reached.
  if (failure.answer_started) return ScanFailed{std::string(kCutOff) + failure.message, true};
  return ScanFailed{std::string(kUnreachable) + failure.message, true};
}

SendOutcome send_scan(ShellLink& link, const QueueState& queue, std::string_view server, const QueueItem& item,
                      const std::string& bytes, const std::optional<std::vector<std::string>>& pages) {
  const auto open_batch = open_batch_id(queue, link.clock().wall_ms());
  const bool new_batch = !open_batch;
  const std::string url = upload_url(server, open_batch);

  auto posted = post_scan(link, url, item, bytes, pages, new_batch);
  if (auto* failed = std::get_if<ScanFailed>(&posted)) return std::move(*failed);

  if (std::get<platform::HttpResponse>(posted).status == 401) {
    const Renewal renewal = link.renew_session(server);
    switch (renewal.outcome) {
      case Renewal::Outcome::renewed:
        posted = post_scan(link, url, item, bytes, pages, new_batch);
        if (auto* failed = std::get_if<ScanFailed>(&posted)) return std::move(*failed);
        break;
      case Renewal::Outcome::no_refresh_token:
        return ScanFailed{std::string(kNeedsRenewing), true};
      case Renewal::Outcome::refused:
        link.end_expired_session();
        return ScanFailed{std::string(kRunOut), true};
      case Renewal::Outcome::failed:
        return ScanFailed{renewal.sentence, true};
    }
  }

  const auto& response = std::get<platform::HttpResponse>(posted);
  if (response.success()) {
    if (auto id = read_batch_answer(response.body)) return ScanLanded{std::move(*id)};
    return ScanFailed{std::string(kNoBatch), false};
  }
  return ScanFailed{refusal_text(response.status, response.body), refusal_retryable(response.status)};
}

}  // namespace pommeray::scan
