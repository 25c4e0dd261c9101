// The service's answer to an uploaded scan: the batch id of a success, the sentence of a
// refusal, and the address the next file of the batch goes to.
#include <string>

#include "platform/server_message.h"
#include "scan/upload_request.h"
#include "tests/fuzz/check.h"

using namespace pommeray;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto body = fuzz::text_of(data, size);
  FUZZ_CHECK(!platform::refusal_sentence(422, body, "file").empty());
  const auto batch = scan::read_batch_answer(body);
  if (!batch) return 0;
  // The id is one path segment of the next upload's address, whatever it holds.
  const std::string prefix = "https://tms.example/api/v1/documents/batches/";
  const std::string url = scan::upload_url("https://tms.example/", batch);
  FUZZ_CHECK(url.starts_with(prefix) && url.ends_with("/files"));
  const auto segment = std::string_view(url).substr(prefix.size(), url.size() - prefix.size() - 6);
  FUZZ_CHECK(segment.find_first_of("/?#\\ ") == std::string_view::npos);
  return 0;
}
