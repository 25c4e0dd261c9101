#include "scan/scan_folder.h"

#include "platform/known_folders.h"

namespace pommeray::scan {

std::optional<std::filesystem::path> default_scan_folder() {
  auto documents = platform::documents_folder();
  if (!documents) return std::nullopt;
  return *documents / kScannedDocuments;
}

}  // namespace pommeray::scan
