/*
 * Builds the tooltip text and cuts it to length in characters. tray_tooltip picks one state text
 * by priority, and clip_characters walks the whole line with sequence_length so that a cut never
 * splits a valid sequence.
 */
#include "app/tray_tooltip.h"

namespace pommeray::app {
namespace {

// The length of the UTF-8 sequence that starts at text[at], or 1 for a byte that starts none.
std::size_t sequence_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // 0xC3 gives 2 and 0xE2 gives 3, while a stray continuation byte such as 0x80 falls through to
  // 1.
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off by the end counts as one byte, which also keeps the loop below inside the
  // text.
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

std::string files(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + (n == 1 ? one : many);
}

}  // namespace

std::string clip_characters(std::string_view text, std::size_t limit) {
  // Returning early keeps limit - 1 below from wrapping round.
  if (limit == 0) return {};
  std::size_t at = 0;
  std::size_t count = 0;
  std::size_t keep = 0;  // bytes of the first limit − 1 characters
  while (at < text.size()) {
    // With limit 3, "abcd" sets keep to 2 and returns "ab…", while "abc" comes back whole.
    if (count == limit - 1) keep = at;
    at += sequence_length(text, at);
    if (++count > limit) return std::string(text.substr(0, keep)) + "…";
  }
  return std::string(text);
}

std::string tray_tooltip(bool locked, const scan::QueueCounts& counts, const std::optional<std::string>& last_message) {
  std::string state;
  const std::uint64_t on_the_way = counts.waiting + counts.sending;
  if (locked) state = "locked. Click to open it and enter the PIN.";
  else if (counts.failed > 0) state = files(counts.failed, " scanned file could not be sent.", " scanned files could not be sent.");
  else if (on_the_way > 0) state = "sending " + files(on_the_way, " scanned file…", " scanned files…");
  else if (last_message) state = *last_message;
  else state = "checking shortly";
  // The prefix takes 12 of the 120 characters, leaving 108 for the state text.
  return clip_characters("Vantrelle — " + state, kTooltipCharacters);
}

}  // namespace pommeray::app
