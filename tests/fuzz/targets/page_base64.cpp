// The strict base64 of the pages a page delivers: one accepted text per byte string.
#include <string>
#include <variant>

#include "base/strict_base64.h"
#include "tests/fuzz/check.h"

using namespace pommeray;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz::text_of(data, size);
  // Accepted text is exactly the encoding of what it decodes to.
  const auto decoded = base::decode_base64(text);
  if (const auto* bytes = std::get_if<std::string>(&decoded)) FUZZ_CHECK(base::encode_base64(*bytes) == text);
  else FUZZ_CHECK(!std::get<base::Base64Fault>(decoded).description.empty());
  // The input taken as bytes: its encoding decodes back to it.
  const auto back = base::decode_base64(base::encode_base64(text));
  FUZZ_CHECK(std::holds_alternative<std::string>(back) && std::get<std::string>(back) == text);
  return 0;
}
