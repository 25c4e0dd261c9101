#include "scan/uploader.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/ascii.h"
#include "base/log.h"
#include "base/tasks.h"
#include "scan/page_jobs.h"
#include "scan/queue.h"
#include "scan/queue_file.h"
#include "scan/scan_file.h"
#include "scan/upload_request.h"

namespace pommeray::scan {
namespace {

// The file as it is now, or why it cannot be sent.
std::variant<std::string, ScanFailed> read_item(const QueueItem& item) {
  std::variant<ScanFileBytes, ScanFileError> read;
  try {
    read = base::run_blocking([path = item.path] { return read_scan_file(path); }).get();
  } catch (const std::exception& e) {
    return ScanFailed{"Could not read " + item.name + ": " + e.what(), true};
  }
  if (auto* error = std::get_if<ScanFileError>(&read)) {
    if (error->kind == ScanFileError::Kind::not_found) {
      return ScanFailed{item.name + " is not in the folder any more, so there was nothing to send.", false};
    }
    return ScanFailed{"Could not read " + item.name + ": " + error->message, true};
  }
  auto& file = std::get<ScanFileBytes>(read);
  // The queue remembers the digest it was given as sent: bytes that no longer match it must
  // not go up under that digest. The watcher queues the new content as an item of its own.
  if (file.digest != item.digest) {
    return ScanFailed{item.name + " changed after it was found, so it was not sent; it goes up once it has settled again.",
                      true};
  }
  return std::move(file.bytes);
}

// The page images that go along, or none when the file goes alone.
std::optional<std::vector<std::string>> draw_pages(ShellLink& link, QueueState& queue, PageJobs& page_jobs,
                                                   const QueueItem& item, const std::string& bytes) {
  if (!base::ends_with_ignoring_ascii_case(item.name, ".pdf") || bytes.size() > kMaxDrawnPdfBytes) return std::nullopt;
  set_scan_note(queue, item.id, std::string(kDrawingNote));
  queue_changed(link);
  PageReply reply = request_pages(link, page_jobs, item.name, bytes);
  if (auto* failed = std::get_if<PagesFailed>(&reply)) {
    base::log_line("[uploads] " + item.name + " went up without pages — " + failed->reason);
    return std::nullopt;
  }
  auto& drawn = std::get<PagesDrawn>(reply);
  if (!check_page_set(drawn.pages, bytes.size())) {
    base::log_line("[uploads] " + item.name + " was drawn into pages the server would refuse; sending it alone");
    return std::nullopt;
  }
  return std::move(drawn.pages);
}

struct Sent {
  SendOutcome outcome;
  std::optional<std::uint64_t> pages;  // how many images went along; none when the file went alone
};

Sent read_and_send(ShellLink& link, QueueState& queue, PageJobs& page_jobs, std::string_view server,
                   const QueueItem& item) {
  auto read = read_item(item);
  if (auto* failed = std::get_if<ScanFailed>(&read)) return {std::move(*failed), std::nullopt};
  const std::string& bytes = std::get<std::string>(read);
  const auto pages = draw_pages(link, queue, page_jobs, item, bytes);
  set_scan_note(queue, item.id, std::string(kSendingNote));
  queue_changed(link);
  Sent sent{send_scan(link, queue, server, item, bytes, pages), std::nullopt};
  if (pages) sent.pages = pages->size();
  return sent;
}

}  // namespace

UploadPass upload_next(ShellLink& link, QueueState& queue, PageJobs& page_jobs) {
  const auto server = link.server_url();
  const auto token = link.access_token();
  if (!server || !token || token->empty()) return kUploaderMaxWait;

  const auto taken = take_next_scan(queue, link.clock().wall_ms());
  if (!taken) {
    const auto delay = next_retry_delay(queue, link.clock().wall_ms());
    if (!delay) return kUploaderMaxWait;
    return std::min(std::chrono::milliseconds(*delay), kUploaderMaxWait);
  }
  const QueueItem& item = *taken;
  save_queue(queue, link);
  queue_changed(link);

  const Sent sent = read_and_send(link, queue, page_jobs, *server, item);
  if (const auto* landed = std::get_if<ScanLanded>(&sent.outcome)) {
    mark_landed(queue, item.id, landed->batch_id, sent.pages);
  } else {
    const auto& failed = std::get<ScanFailed>(sent.outcome);
    base::log_line("[uploads] " + item.name + " — " + failed.reason);
    mark_failed(queue, item.id, failed.reason, failed.retryable);
  }
  save_queue(queue, link);
  queue_changed(link);
  return std::nullopt;
}

std::jthread start_uploader(ShellLink& link, QueueState& queue, PageJobs& page_jobs) {
  if (queue.started.exchange(true)) {
    base::log_line("[uploads] already sending; not starting a second uploader");
    return {};
  }
  return std::jthread([&link, &queue, &page_jobs](std::stop_token stop) {
    base::name_this_thread("uploader");
    while (!stop.stop_requested()) {
      const UploadPass wait = upload_next(link, queue, page_jobs);
      if (wait && queue.wake.wait_for(*wait, stop) == base::Wake::stopped) return;
    }
  });
}

}  // namespace pommeray::scan
