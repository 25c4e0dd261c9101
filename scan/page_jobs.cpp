/*
 * Carries a file from a blocked caller to the page and the answer back. request_pages stores a
 * waiter and a job under one id, signals the page and sleeps; take_page_job hands the job out, and
 * deliver_pages or fail_page_job wakes the sleeper through complete_page_job. Jobs and waiters
 * have separate locks, taken one after the other and never nested.
 */
#include "scan/page_jobs.h"

#include <utility>

#include "base/strict_base64.h"

namespace pommeray::scan {

PageReply request_pages(ShellLink& link, PageJobs& jobs, const std::string& name, std::string_view bytes) {
  const std::string id = "job-" + std::to_string(jobs.next_job.fetch_add(1));
  // Encoded before any lock is taken: a large file takes a while.
  PageJob job{id, name, base::encode_base64(bytes)};
  auto [sender, receiver] = make_page_reply_channel();

  // The waiter goes in before the job can be seen, so every job the page takes has one.
  // A named capture: clang before 16 cannot capture a structured binding.
  const bool waiting =
      jobs.waiters.with([&, &waiter = sender](auto& waiters) { waiters.insert_or_assign(id, std::move(waiter)); });
  if (!waiting) return PagesFailed{std::string(kDrawerUnavailable)};
  const bool queued = jobs.jobs.with([&](auto& queue) { queue.push_back(std::move(job)); });
  if (!queued) {
    // The waiter is already stored, and without this it would stay in the map with no job to
    // answer it.
    cancel_page_job(jobs, id);
    return PagesFailed{std::string(kDrawerUnavailable)};
  }
  link.emit(kPagesWantedEvent);

  auto outcome = receiver.wait_for(link.clock(), kPageJobWait);
  if (auto* reply = std::get_if<PageReply>(&outcome)) return std::move(*reply);
  // After a timeout the job may still be queued, and the page would draw it for nobody. An answer
  // that comes later finds no waiter and is dropped.
  cancel_page_job(jobs, id);
  if (std::holds_alternative<PageReplyReceiver::Closed>(outcome)) return PagesFailed{std::string(kWindowStopped)};
  return PagesFailed{std::string(kNotDrawnInTime)};
}

Json take_page_job(PageJobs& jobs) {
  auto job = jobs.jobs.with([](auto& queue) -> std::optional<PageJob> {
    if (queue.empty()) return std::nullopt;
    PageJob front = std::move(queue.front());
    queue.pop_front();
    return front;
  });
  // The outer optional is empty when the lock is unusable, the inner one when no job is queued;
  // the page gets null for both.
  if (!job || !*job) return Json(nullptr);
  Json out = Json::object();
  out["id"] = std::move((*job)->id);
  out["name"] = std::move((*job)->name);
  out["pdf"] = std::move((*job)->pdf);
  return out;
}

bool complete_page_job(PageJobs& jobs, const std::string& id, PageReply reply) {
  std::optional<PageReplySender> waiter;
  // Tells whether the lock worked, not whether a waiter was found, so a late or repeated answer
  // still counts as delivered.
  const bool usable = jobs.waiters.with([&](auto& waiters) {
    if (auto it = waiters.find(id); it != waiters.end()) {
      waiter = std::move(it->second);
      waiters.erase(it);
    }
  });
  // Sent after the lock is let go: the reply may be a few megabytes moving to the waiter.
  if (waiter) waiter->send(std::move(reply));
  return usable;
}

CommandResult deliver_pages(PageJobs& jobs, const std::string& id, const std::vector<std::string>& pages) {
  PageReply reply = PagesDrawn{};
  auto& images = std::get<PagesDrawn>(reply).pages;
  images.reserve(pages.size());
  for (const auto& page : pages) {
    auto decoded = base::decode_base64(page);
    if (auto* fault = std::get_if<base::Base64Fault>(&decoded)) {
      // One bad page fails the whole set. The assignment destroys the PagesDrawn that `images`
      // refers to, so the loop must end here.
      reply = PagesFailed{std::string(kUnreadablePage) + fault->description};
      break;
    }
    images.push_back(std::move(std::get<std::string>(decoded)));
  }
  if (!complete_page_job(jobs, id, std::move(reply))) return std::string(kDrawerUnavailable);
  return Json(nullptr);
}

CommandResult fail_page_job(PageJobs& jobs, const std::string& id, const std::string& reason) {
  if (!complete_page_job(jobs, id, PagesFailed{reason})) return std::string(kDrawerUnavailable);
  return Json(nullptr);
}

void cancel_page_job(PageJobs& jobs, const std::string& id) {
  // The job goes before its waiter, so the page cannot take a job whose waiter has already gone.
  jobs.jobs.with([&](auto& queue) { std::erase_if(queue, [&](const PageJob& job) { return job.id == id; }); });
  std::optional<PageReplySender> dropped;
  jobs.waiters.with([&](auto& waiters) {
    if (auto it = waiters.find(id); it != waiters.end()) {
      dropped = std::move(it->second);
      waiters.erase(it);
    }
  });
  // Dropping it here, outside the lock, closes its channel.
}

bool check_page_set(const std::vector<std::string>& pages, std::size_t pdf_bytes) {
  if (pages.empty() || pages.size() > kMaxPages || pdf_bytes > kMaxPageSetBytes) return false;
  // Eight pages of the largest size take 33'554'432 bytes and leave 18'874'368 for the PDF, so a
  // set can fail the last test though each part passed. The earlier limits also keep this sum far
  // from overflowing.
  std::size_t total = pdf_bytes;
  for (const auto& page : pages) {
    if (page.empty() || page.size() > kMaxPageBytes) return false;
    total += page.size();
  }
  return total <= kMaxPageSetBytes;
}

}  // namespace pommeray::scan
