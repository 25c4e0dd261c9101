#pragma once
// What the page's results become: one JobResult per job, and the snapshot posted to the
// service with the state of Quarro's sign-in; how the service's answer to it is read.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "bridge/jobs.h"
#include "bridge/records.h"
#include "bridge/state.h"

namespace pommeray::bridge {

// One entry of the page's results list. repeated_key: the entry named one of its own keys
// twice (the reader of the page's answer tells), which makes it unreadable.
struct PageEntry {
  Json value;
  bool repeated_key = false;
};

// The page's results list split into entries; repeated holds the JSON pointers of keys given
// twice in the whole answer and results_pointer where the list stands in it ("/results").
std::vector<PageEntry> page_entries(const Json& results, const std::vector<std::string>& repeated,
                                    std::string_view results_pointer);

// One page entry read as a JobResult (object or array form); none when unreadable.
std::optional<JobResult> read_job_result(const PageEntry& entry);

// The accepted, cleaned results in the page's order, each id once and only ids sent.
std::vector<JobResult> collect_job_results(const std::vector<PageEntry>& entries,
                                           const std::vector<std::string>& sent_ids, std::set<std::string>& answered);
// Those, then "No answer came back for this job." for each job without one, in job order.
std::vector<JobResult> collate_job_results(const std::vector<PageEntry>& entries, const std::vector<QuarroJob>& jobs);

struct Snapshot {
  std::string orgSlug;
  std::string takenAt;
  Session session = Session::error;
  std::optional<std::string> message;
  std::vector<JobResult> results;
  std::string version;
  std::optional<std::string> machine;

  // Keys in the order orgSlug, takenAt, session, message, results, client{version, machine}.
  Json to_json() const;
  std::string body() const;  // compact
};

Snapshot build_snapshot(const JobsAnswer& answer, const ReadingOutcome& outcome, std::string takenAt,
                        std::string version, std::optional<std::string> machine);

struct Accepted {
  std::optional<std::uint64_t> nextInSec;
};
// None when the body is not one readable Accepted value.
std::optional<Accepted> read_accepted(std::string_view body);

struct SnapshotRefusal {
  std::string message;
  QuarroLinkState state = QuarroLinkState::server;  // server, wrong_org or standby
};
SnapshotRefusal read_snapshot_refusal(long status, std::string_view body);

}  // namespace pommeray::bridge
