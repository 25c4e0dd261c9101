#pragma once
// Sending one queued scan to the service: into this computer's open batch, or a new one. One
// renewal of the sign-in on a 401; every failure ends as a sentence for the user and whether the
// uploader may try again by itself. Blocks on the network: on the uploader's thread only.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/http_client.h"
#include "scan/shell_link.h"
#include "scan/state.h"

namespace pommeray::scan {

struct ScanLanded {
  std::string batch_id;
  bool operator==(const ScanLanded&) const = default;
};
struct ScanFailed {
  std::string reason;  // stored on the item and shown to the user
  bool retryable = false;
  bool operator==(const ScanFailed&) const = default;
};
using SendOutcome = std::variant<ScanLanded, ScanFailed>;

inline constexpr std::string_view kNewBatchName = "Scanned on this computer";

// The batch id of a successful answer: a JSON object whose "id" is a string.
std::optional<std::string> read_batch_answer(std::string_view body);

// By the extension after the last "."; "application/octet-stream" without any ".".
std::string scan_content_type(std::string_view file_name);

// {base}/api/v1/documents/batches, or .../batches/{id}/files with the id as one path segment.
std::string upload_url(std::string_view server, const std::optional<std::string>& open_batch);

// The request for one scan, with token as the bearer.
platform::HttpRequest scan_request(const std::string& url, const QueueItem& item, const std::string& bytes,
                                   const std::optional<std::vector<std::string>>& pages, bool new_batch,
                                   std::string_view token);

// Why a request that came back incomplete failed. Final when the service may have taken the
// file: its answer began with 2xx, or none began once the whole file had gone.
ScanFailed unanswered(const platform::HttpFailure& failure);

// Picks the batch from the queue's open batch at this moment, sends, renews once on a 401.
SendOutcome send_scan(ShellLink& link, const QueueState& queue, std::string_view server, const QueueItem& item,
                      const std::string& bytes, const std::optional<std::vector<std::string>>& pages);

}  // namespace pommeray::scan
