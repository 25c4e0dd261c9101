#pragma once
// The uploader: files the scan queue into the service, one item a pass, on a thread of its
// own. Between passes it sleeps until a retry comes due (at most 60 s) or the queue's wake
// signal is given.
#include <chrono>
#include <optional>
#include <string_view>
#include <thread>

#include "scan/shell_link.h"
#include "scan/state.h"

namespace pommeray::scan {

inline constexpr std::chrono::milliseconds kUploaderMaxWait{60'000};
// Larger PDFs go up without their pages being drawn.
inline constexpr std::size_t kMaxDrawnPdfBytes = 26'214'400;

inline constexpr std::string_view kDrawingNote = "Drawing the pages…";
inline constexpr std::string_view kSendingNote = "Sending…";

// How long to sleep after a pass; none when an item was handled and the next pass starts at once.
using UploadPass = std::optional<std::chrono::milliseconds>;

// One pass: takes the next due item, reads it, has a PDF's pages drawn, sends it and records
// the result. Blocks for as long as the page drawing and the requests take: the uploader's
// thread only.
UploadPass upload_next(ShellLink& link, QueueState& queue, PageJobs& page_jobs);

// Starts the loop once per queue (the queue's started flag); a second start only logs and
// gives an empty thread. The thread ends when stop is requested (its destructor does) and the
// pass in hand is over. link, queue and page_jobs must outlive it.
std::jthread start_uploader(ShellLink& link, QueueState& queue, PageJobs& page_jobs);

}  // namespace pommeray::scan
