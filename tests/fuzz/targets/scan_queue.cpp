// scan-queue.json's reader, and the text the queue's save writes.
#include "scan/queue_json.h"
#include "scan/stored_reader.h"
#include "tests/fuzz/check.h"

using namespace pommeray;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto reading = scan::read_stored(fuzz::text_of(data, size));
  FUZZ_CHECK(reading.stored.has_value() == reading.fault.empty());
  if (!reading.stored) return 0;
  // Saved as the queue saves it, it reads back the same.
  const auto again = scan::read_stored(scan::to_json(*reading.stored).dump(2));
  FUZZ_CHECK(again.stored && *again.stored == *reading.stored);
  return 0;
}
