// A downloaded document's name: the Content-Disposition value reduced to a bare file name, the
// same reduction of the name the page proposes, and the sentence of a refused download.
#include <string>

#include "alerts/document_download.h"
#include "platform/save_names.h"
#include "platform/server_message.h"
#include "tests/fuzz/check.h"

using namespace pommeray;

namespace {

// A name the save dialog may propose: one component, nothing invisible in it.
void check_bare_name(const std::optional<std::string>& name) {
  if (!name) return;
  FUZZ_CHECK(!name->empty() && *name != "." && *name != "..");
  FUZZ_CHECK(name->find_first_of("/\\") == std::string::npos);
  for (const char ch : *name) FUZZ_CHECK(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz::text_of(data, size);
  check_bare_name(alerts::file_name_from_disposition(text));
  check_bare_name(platform::clean_file_name(text));
  FUZZ_CHECK(!platform::refusal_sentence(403, text, "download").empty());
  return 0;
}
