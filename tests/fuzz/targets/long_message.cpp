// The parts of a command-channel call too long to cross at once, and where long texts are cut.
#include <algorithm>
#include <variant>

#include "base/strict_json.h"
#include "platform/long_messages.h"
#include "tests/fuzz/check.h"

using namespace pommeray;

namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz::text_of(data, size);
  // The cuts cover the text in order, in parts of at most the given size, and fall inside a
  // character only where the part holds nothing but that character's continuation.
  const auto ends = platform::part_ends(text, 7);
  std::size_t start = 0;
  for (const auto end : ends) {
    FUZZ_CHECK(end > start && end <= text.size() && end - start <= 7);
    if (end < text.size() && continuation(text[end])) FUZZ_CHECK(end == start + 1);
    start = end;
  }
  FUZZ_CHECK(start == text.size());

  // Each line a message: the parts of long calls gathered as they come.
  platform::CallAssembly assembly;
  for (std::size_t at = 0; at < text.size();) {
    const auto line_end = std::min(text.find('\n', at), text.size());
    if (auto line = platform::parse_long_message(text.substr(at, line_end - at))) {
      if (auto* part = std::get_if<platform::CallPart>(&*line)) {
        const auto added = assembly.add(std::move(*part));
        FUZZ_CHECK(added.text.size() <= platform::kMaxLongMessage);
      }
    }
    at = line_end + 1;
  }

  const auto message = platform::parse_long_message(text);
  if (!message) return 0;
  if (const auto* part = std::get_if<platform::CallPart>(&*message)) {
    FUZZ_CHECK(part->index < part->count);
    // The id is the one the text gives.
    FUZZ_CHECK(base::read_json(text)->at("part").at("id") == part->id);
    // Written back as the relay writes it, it reads the same.
    const Json written = {{"part", {{"id", part->id}, {"index", part->index}, {"count", part->count}, {"text", part->text}}}};
    const auto again = platform::parse_long_message(written.dump());
    const auto* same = again ? std::get_if<platform::CallPart>(&*again) : nullptr;
    FUZZ_CHECK(same && same->id == part->id && same->index == part->index && same->count == part->count &&
               same->text == part->text);
  }
  return 0;
}
