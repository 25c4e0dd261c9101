// The service's answer to a posted snapshot (status: the input's first two bytes): accepted,
// with when to read next, or refused.
#include <string>

#include "bridge/snapshot.h"
#include "tests/fuzz/check.h"

using namespace pommeray;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const long status = 100 + (data[0] << 8 | data[1]) % 500;
  const auto body = fuzz::text_of(data + 2, size - 2);
  (void)bridge::read_accepted(body);
  const auto refusal = bridge::read_snapshot_refusal(status, body);
  FUZZ_CHECK(!refusal.message.empty());
  return 0;
}
