// The renewal endpoint's answer: its status (the input's first two bytes) and its body.
#include <string>
#include <variant>

#include "app/session.h"
#include "tests/fuzz/check.h"

using namespace pommeray;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const long status = 100 + (data[0] << 8 | data[1]) % 500;
  const auto body = fuzz::text_of(data + 2, size - 2);
  const auto outcome = app::read_renewal_answer(status, body);
  if (const auto* failed = std::get_if<app::Failed>(&outcome)) FUZZ_CHECK(!failed->sentence.empty());
  FUZZ_CHECK(std::holds_alternative<app::Refused>(outcome) == (status == 401));
  const auto pair = app::read_token_pair(body);
  if (!pair) return 0;
  FUZZ_CHECK(!pair->accessToken.empty() && !pair->refreshToken.empty());
  // The pair as the front end is told of it reads back the same.
  FUZZ_CHECK(app::read_token_pair(app::renewed_session_payload(*pair).dump()) == pair);
  return 0;
}
