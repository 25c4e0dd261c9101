#pragma once
// The page-job broker: the uploader asks the main window's page to draw a PDF's pages and waits
// for the answer; the page takes jobs and answers them through three commands.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "scan/command_result.h"
#include "scan/shell_link.h"
#include "scan/state.h"

namespace pommeray::scan {

inline constexpr std::chrono::milliseconds kPageJobWait{240'000};
inline constexpr std::size_t kMaxPages = 8;
inline constexpr std::size_t kMaxPageBytes = 4'194'304;
inline constexpr std::size_t kMaxPageSetBytes = 52'428'800;  // the PDF and all its pages

inline constexpr std::string_view kDrawerUnavailable = "The page drawer is not available.";
inline constexpr std::string_view kWindowStopped = "The window stopped before the pages were drawn.";
inline constexpr std::string_view kNotDrawnInTime = "The pages were not drawn in time, so the file went up on its own.";
inline constexpr std::string_view kUnreadablePage = "A page came back unreadable: ";

// Queues a job for the file, tells the page, and waits up to kPageJobWait on the link's
// clock. The images as the page sent them (check them with check_page_set), or why there are
// none. Blocks: only from the uploader's thread.
PageReply request_pages(ShellLink& link, PageJobs& jobs, const std::string& name, std::string_view bytes);

// The oldest queued job as {"id", "name", "pdf"}, taken off the queue; null when none.
Json take_page_job(PageJobs& jobs);

// Decodes the pages (strict base64) and hands them, or why one would not decode, to the job's
// waiter. Null, or the sentence kDrawerUnavailable.
CommandResult deliver_pages(PageJobs& jobs, const std::string& id, const std::vector<std::string>& pages);

// Hands the reason to the job's waiter. Null, or the sentence kDrawerUnavailable.
CommandResult fail_page_job(PageJobs& jobs, const std::string& id, const std::string& reason);

// Hands the reply to the waiter of the job, if it still has one. False only when the
// waiters' lock is broken.
bool complete_page_job(PageJobs& jobs, const std::string& id, PageReply reply);

// Takes the job off the queue and drops its waiter, which closes its channel.
void cancel_page_job(PageJobs& jobs, const std::string& id);

// Whether the pages keep to the limits: 1 to kMaxPages pages, each 1 to kMaxPageBytes bytes,
// and with the PDF at most kMaxPageSetBytes.
bool check_page_set(const std::vector<std::string>& pages, std::size_t pdf_bytes);

}  // namespace pommeray::scan
