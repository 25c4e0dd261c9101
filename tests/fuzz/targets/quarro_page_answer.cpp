// What Quarro's page answers a driving script, read as the script runner reads it: as the
// bridge's status, and as the results of the jobs it was given; then the snapshot made of them.
#include <string>
#include <utility>
#include <vector>

#include "base/strict_json.h"
#include "bridge/quarro_window.h"
#include "bridge/snapshot.h"
#include "tests/fuzz/check.h"

using namespace pommeray;

namespace {

const std::vector<bridge::QuarroJob>& jobs() {
  static const auto* sent = [] {
    auto* list = new std::vector<bridge::QuarroJob>();
    for (const char* id : {"loads", "drivers", "a", "0"}) {
      bridge::QuarroJob job;
      job.id = id;
      job.query = "{ loads { id } }";
      list->push_back(std::move(job));
    }
    return list;
  }();
  return *sent;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz::text_of(data, size);
  if (text.size() > bridge::kMaxPageAnswerBytes) return 0;
  auto reading = base::read_json_reporting(text, {bridge::kMaxPageAnswerDepth, false});
  if (!reading.document) return 0;
  const Json& answer = *reading.document;
  (void)bridge::read_bridge_status(answer);

  const Json results = answer.is_object() && answer.contains("results") ? answer["results"] : answer;
  const auto entries = bridge::page_entries(results, reading.repeated, answer.is_object() ? "/results" : "");
  for (const auto& entry : entries) (void)bridge::read_job_result(entry);
  const auto collated = bridge::collate_job_results(entries, jobs());
  // One result for each job sent, each once.
  FUZZ_CHECK(collated.size() == jobs().size());
  for (const auto& job : jobs()) {
    FUZZ_CHECK(std::count_if(collated.begin(), collated.end(), [&](const auto& r) { return r.id == job.id; }) == 1);
  }

  // The snapshot of them is always written out.
  bridge::JobsAnswer sent;
  sent.orgSlug = "acme";
  sent.jobs = jobs();
  bridge::ReadingOutcome outcome;
  outcome.session = bridge::Session::ok;
  outcome.orgSlug = "acme";
  outcome.results = collated;
  const auto snapshot = bridge::build_snapshot(sent, outcome, "2026-01-01T00:00:00.000Z", "1.16.0", "desk");
  FUZZ_CHECK(base::read_json(snapshot.body()).has_value());
  return 0;
}
