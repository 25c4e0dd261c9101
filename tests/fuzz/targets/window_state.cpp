// .window-state.json, and what is restored from each of its entries.
#include <climits>
#include <string>
#include <vector>

#include "base/strict_json.h"
#include "platform/window_state.h"
#include "tests/fuzz/check.h"

using namespace pommeray;

// Text the parser refuses must come with a reason in why, and the run ends there; accepted states
// go on to the round trip and the restore checks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  const auto states = platform::parse_window_states(fuzz::text_of(data, size), &why);
  if (!states) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  // Saved, it reads back the same.
  FUZZ_CHECK(platform::parse_window_states(platform::serialize_window_states(*states)) == states);
  // Each number is the one the file gives.
  const auto file = base::read_json(fuzz::text_of(data, size));
  for (const auto& [label, saved] : *states) {
    const Json& entry = file->at(label);
    FUZZ_CHECK(entry.at("width") == saved.width && entry.at("height") == saved.height);
    if (saved.position) FUZZ_CHECK(entry.at("x") == saved.position->first && entry.at("y") == saved.position->second);
  }
  // The second screen lies left of and above the first, so its origin is negative. The third
  // starts at 1073741823 and is as wide, so its far edge is 2147483646, one below INT_MAX.
  const std::vector<platform::ScreenRect> monitors = {{0, 0, 1920, 1080}, {-2560, -400, 2560, 1440},
                                                      {INT_MAX / 2, INT_MAX / 2, INT_MAX / 2, INT_MAX / 2}};
  for (const auto& [label, saved] : *states) {
    const auto restored = platform::state_to_restore(saved, 640, 480, monitors);
    FUZZ_CHECK(restored.width >= 640 && restored.height >= 480);
    // A saved position is either dropped or kept exactly; restoring must not shift it.
    FUZZ_CHECK(!restored.position || restored.position == saved.position);
  }
  return 0;
}
