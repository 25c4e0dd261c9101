#pragma once
// One listing of the scan folder: the files that can be filed, and a count of those that
// cannot, by kind.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace pommeray::scan {

struct ListedFile {
  std::string path;            // the folder joined with the entry's name, as the system names it
  std::uint64_t size = 0;      // bytes
  std::uint64_t modified = 0;  // last write, ms since the Unix epoch (0 before it)
};

struct FolderListing {
  std::vector<ListedFile> files;   // in the order the folder listed them
  std::vector<std::string> kinds;  // distinct lower-case extensions of the others, sorted
  std::uint64_t unfileable = 0;    // every file that cannot be filed
};

// Lists folder (not its subfolders). Only regular files count: folders, links, FIFOs,
// sockets and devices, empty files, names beginning with "$", "." or "~", names without an
// extension and the extensions of downloads and system files in progress are passed over in
// silence. Error: "Could not read {folder}: {e}". Blocking.
std::variant<FolderListing, std::string> scan_folder_files(const std::string& folder);

}  // namespace pommeray::scan
