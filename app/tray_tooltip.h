#pragma once
// What the tray icon's tooltip says the program is doing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "scan/queue_counts.h"

namespace pommeray::app {

inline constexpr std::size_t kTooltipCharacters = 120;

// "Vantrelle — " and the first that applies: locked, scans that failed, scans on their way,
// the last check's message, "checking shortly". At most 120 characters.
std::string tray_tooltip(bool locked, const scan::QueueCounts& counts, const std::optional<std::string>& last_message);

// At most limit characters (Unicode scalar values, not bytes): a longer text keeps its
// first limit − 1 and gets "…". A broken UTF-8 sequence counts one character a byte.
std::string clip_characters(std::string_view text, std::size_t limit);

}  // namespace pommeray::app
