#pragma once
// What the save dialog proposes: a bare file name, and a filter by its extension.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dialogs.h"

namespace pommeray::platform {

// Proposed when nothing usable is left of the name a file came with.
inline constexpr std::string_view kDefaultFileName = "vantrelle-document";

// The text as a bare file name: quotes and blanks around it, folders before it and control
// characters in it removed; none when nothing usable is left.
std::optional<std::string> clean_file_name(std::string_view text);
// "PDF document", "ZIP archive" or "Document".
std::string save_filter_label(std::string_view extension);
// The dialog for name (a clean one), opening in start: filtered by its extension, when it has one.
SaveRequest save_request_for(std::string name, std::optional<std::filesystem::path> start);

}  // namespace pommeray::platform
