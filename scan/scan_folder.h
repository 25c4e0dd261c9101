#pragma once
// The scan folder suggested while none is chosen.
#include <filesystem>
#include <optional>

namespace pommeray::scan {

inline constexpr const char* kScannedDocuments = "Scanned Documents";

// The user's Documents folder joined with "Scanned Documents"; none when the desktop names no
// Documents folder. The folder is neither created nor looked at.
std::optional<std::filesystem::path> default_scan_folder();

}  // namespace pommeray::scan
