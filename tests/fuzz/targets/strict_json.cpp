// The strict JSON reader every other reader stands on: with and without duplicate keys refused.
#include <string>

#include "base/strict_json.h"
#include "tests/fuzz/check.h"

using namespace pommeray;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz::text_of(data, size);
  const auto lenient = base::read_json_reporting(text, {base::kDefaultJsonDepth, false});
  const auto strict = base::read_json_reporting(text, {base::kDefaultJsonDepth, true});

  // A repeated key is the only thing the strict reading refuses beyond the lenient one.
  FUZZ_CHECK(strict.document.has_value() == (lenient.document.has_value() && lenient.repeated.empty()));
  FUZZ_CHECK(strict.document.has_value() != !strict.fault.empty());
  if (lenient.document) {
    // Every repeated key is reported where it stands.
    for (const auto& pointer : lenient.repeated) {
      if (!fuzz::replaced_from_above(pointer, lenient.repeated)) {
        FUZZ_CHECK(lenient.document->contains(Json::json_pointer(pointer)));
      }
    }
  }
  if (strict.document) {
    FUZZ_CHECK(*strict.document == *lenient.document);
    // What it accepts, written back, reads the same.
    const auto again = base::read_json(strict.document->dump(), {base::kDefaultJsonDepth, true});
    FUZZ_CHECK(again && *again == *strict.document);
  }
  // A shallower limit never accepts more.
  if (const auto shallow = base::read_json(text, {4, false})) FUZZ_CHECK(lenient.document && *shallow == *lenient.document);
  return 0;
}
