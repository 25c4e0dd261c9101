#pragma once
// The scan folder on this computer: where a scanner saves by default, and opening a folder
// in the file manager.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/app_handle.h"

namespace pommeray::scan {

// The user's Documents folder joined with "Scanned Documents"; none without a Documents
// folder. Neither checked nor created.
std::optional<std::filesystem::path> default_scan_folder();

// Opens folder, trimmed of blanks, in the file manager. done gets none, or "No folder has been
// chosen yet." for a blank path, "{folder} is not there any more." when it is no existing
// folder, or "Could not open {folder}: {e}" when the desktop refuses. Returns at once: the
// folder is looked at on the blocking pool (a dead network mount can hold that look for
// minutes) and done runs later on the main thread. Any thread.
void open_scan_folder_path(platform::AppHandle& app, const std::string& folder,
                           std::function<void(std::optional<std::string>)> done);

}  // namespace pommeray::scan
