#pragma once
// The choose_scan_folder command: the system's folder picker, opened where the scan folder
// is. It stores nothing; the settings page saves the folder it gets.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/dispatch.h"

namespace pommeray::app {

inline constexpr std::string_view kScanFolderPickerTitle = "Choose the scan folder";
inline constexpr std::string_view kPickerClosed = "The folder picker closed unexpectedly.";

// The scan folder when it is set and is a folder, else the fallback (which may be none).
std::optional<std::filesystem::path> picker_start(const std::optional<std::string>& scan_folder,
                                                  const std::optional<std::filesystem::path>& fallback);

// Runs on the task pool; refuses while locked. The picker runs on the main thread and the
// call is answered from its response, holding no worker meanwhile: the chosen path, null
// when cancelled, or a rejection.
Answer choose_scan_folder(CommandCall& call);

}  // namespace pommeray::app
