#pragma once
// Reading the text of scan-queue.json into the queue's record. Strict: a repeated key of a
// record, a wrong type, a number that is negative, fractional or too large for its field, or
// an unknown state refuses the whole file. Keys a record does not know are ignored, and each
// record may also be written as an array of its values in key order.
#include <optional>
#include <string>
#include <string_view>

#include "scan/state.h"

namespace pommeray::scan {

struct StoredReading {
  std::optional<Stored> stored;
  std::string fault;  // when refused: what is wrong, for the log line
};

StoredReading read_stored(std::string_view text);

}  // namespace pommeray::scan
