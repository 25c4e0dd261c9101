// The app's own origin: a request path looked up in the asset table (a small export of our own).
#include <string>

#include "tests/fuzz/check.h"
#include "web/embed/assets.h"

namespace pommeray::fuzz {
const web::AssetTable& fixture_assets();
}

using namespace pommeray;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& table = fuzz::fixture_assets();
  const auto answer = web::lookup(table, fuzz::text_of(data, size));
  // Every path is answered, by an entry of the table; a page with its policy.
  FUZZ_CHECK(answer.has_value());
  const auto* entry = table.find(answer->path);
  FUZZ_CHECK(entry != nullptr);
  FUZZ_CHECK(answer->is_html == !answer->content_security_policy.empty());
  FUZZ_CHECK(!answer->media_type.empty());
  return 0;
}
