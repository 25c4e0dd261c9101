// The service's jobs answer (status: the input's first two bytes), and the start script the
// accepted jobs are written into for Quarro's page.
#include <string>
#include <variant>

#include "bridge/jobs.h"
#include "bridge/page_scripts.h"
#include "tests/fuzz/check.h"

using namespace pommeray;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const long status = 100 + (data[0] << 8 | data[1]) % 500;
  const auto body = fuzz::text_of(data + 2, size - 2);
  (void)bridge::server_error_text("reading the jobs", status, body);
  const auto outcome = bridge::read_jobs_answer(status, body);
  const auto* answer = std::get_if<bridge::JobsAnswer>(&outcome);
  if (!answer) return 0;
  FUZZ_CHECK(answer->jobs.size() <= bridge::kMaxJobs);
  for (const auto& job : answer->jobs) {
    FUZZ_CHECK(!job.id.empty() && job.id.size() <= 64);
    FUZZ_CHECK(job.query.size() <= bridge::kMaxQueryBytes && bridge::read_only_query(job.query));
    FUZZ_CHECK(job.variables.is_object());
    if (job.page) FUZZ_CHECK(job.page->maxPages >= 1 && job.page->maxPages <= bridge::kMaxJobPages);
  }
  // What it accepted can always be handed to the page.
  const auto written = bridge::jobs_json(answer->jobs);
  FUZZ_CHECK(std::holds_alternative<std::string>(written));
  const auto script = bridge::start_script_for(bridge::start_script(), std::get<std::string>(written));
  FUZZ_CHECK(std::holds_alternative<std::string>(script));
  return 0;
}
