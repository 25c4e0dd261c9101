#pragma once
// The scan folder on this computer: where a scanner saves by default, and opening a folder
// in the file manager.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace pommeray::scan {

// The user's Documents folder joined with "Scanned Documents"; none without a Documents
// folder. Neither checked nor created.
std::optional<std::filesystem::path> default_scan_folder();

// Opens folder, trimmed of blanks, in the file manager. done gets none, or "No folder has been chosen yet." for a
// blank path, "{folder} is not there any more." when it is no existing folder, or
// "Could not open {folder}: {e}" when the desktop refuses. Main thread.
void open_scan_folder_path(const std::string& folder, std::function<void(std::optional<std::string>)> done);

}  // namespace pommeray::scan
