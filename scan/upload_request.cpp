#include "scan/upload_request.h"

#include <cstdio>
#include <utility>

#include "base/ascii.h"
#include "base/strict_json.h"
#include "platform/server_message.h"
#include "scan/queue.h"

namespace pommeray::scan {
namespace {

constexpr std::string_view kNoSession = "This computer has no signed-in session.";
constexpr std::string_view kUnreachable = "Could not reach the server: ";
constexpr std::string_view kCutOff = "The answer was cut off: ";
constexpr std::string_view kNeedsRenewing =
    "The sign-in on this computer needed renewing. This will go up at the next try.";
constexpr std::string_view kRunOut = "The sign-in saved on this computer has run out. Sign in again and press Retry.";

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
  if (base::equal_ignoring_ascii_case(extension, "pdf")) return "application/pdf";
  if (base::equal_ignoring_ascii_case(extension, "png")) return "image/png";
  if (base::equal_ignoring_ascii_case(extension, "webp")) return "image/webp";
  if (base::equal_ignoring_ascii_case(extension, "heic") || base::equal_ignoring_ascii_case(extension, "heif")) {
    return "image/heic";
  }
  return "image/jpeg";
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

platform::HttpRequest scan_request(const std::string& url, const QueueItem& item, const std::string& bytes,
                                   const std::optional<std::vector<std::string>>& pages, bool new_batch,
                                   std::string_view token) {
  platform::HttpRequest request;
  request.method = platform::Method::post;
  request.url = url;
  request.bearer = std::string(token);
  request.body = scan_form(item, bytes, pages, new_batch);
  return request;
}

ScanFailed unanswered(const platform::HttpFailure& failure) {
  // Sending it again could file it twice: the batches screen says whether it is there. Once the
  // whole file has gone, a service that answers nothing may still have taken it, whether the
  // time ran out or the connection went.
  const bool taken = failure.answer_started && failure.status >= 200 && failure.status <= 299;
  const bool maybe_taken = !failure.answer_started && failure.request_sent;
  if (taken || maybe_taken) return ScanFailed{std::string(kTakenWithoutBatch), false};
  // The client reads the body inside the request: a failure after the answer began is a body
  // that was cut off, not a server that could not be reached.
  if (failure.answer_started) return ScanFailed{std::string(kCutOff) + failure.message, true};
  return ScanFailed{std::string(kUnreachable) + failure.message, true};
}

SendOutcome send_scan(ShellLink& link, const QueueState& queue, std::string_view server, const QueueItem& item,
                      const std::string& bytes, const std::optional<std::vector<std::string>>& pages) {
  const auto token = link.access_token();
  if (!token || token->empty()) return ScanFailed{std::string(kNoSession), true};
  const auto open_batch = open_batch_id(queue, link.clock().wall_ms());
  const bool new_batch = !open_batch;
  const std::string url = upload_url(server, open_batch);

  const auto sent = platform::send_with_session(link.http(), link, server, *token, [&](std::string_view bearer) {
    return scan_request(url, item, bytes, pages, new_batch, bearer);
  });
  if (std::holds_alternative<platform::SignedOutMeanwhile>(sent)) return ScanFailed{std::string(kNoSession), true};
  if (const auto* not_renewed = std::get_if<platform::NotRenewed>(&sent)) {
    switch (not_renewed->renewal.outcome) {
      case Renewal::Outcome::no_refresh_token:
        return ScanFailed{std::string(kNeedsRenewing), true};
      case Renewal::Outcome::refused:
        link.end_expired_session();
        return ScanFailed{std::string(kRunOut), true};
      case Renewal::Outcome::failed:
      case Renewal::Outcome::renewed:
        return ScanFailed{not_renewed->renewal.sentence, true};
    }
  }

  // A 401 that came back after the renewal is an ordinary refusal.
  const platform::HttpResult& result = std::get<platform::SessionAnswer>(sent).result;
  if (!result.ok()) return unanswered(result.failure());
  const auto& response = result.response();
  if (response.success()) {
    if (auto id = read_batch_answer(response.body)) return ScanLanded{std::move(*id)};
    return ScanFailed{std::string(kTakenWithoutBatch), false};
  }
  return ScanFailed{platform::refusal_sentence(response.status, response.body, "file"),
                    refusal_retryable(response.status)};
}

}  // namespace pommeray::scan
