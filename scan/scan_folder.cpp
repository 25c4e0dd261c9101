#include "scan/scan_folder.h"

#include <system_error>
#include <utility>

#include "platform/folder_opener.h"
#include "platform/known_folders.h"

namespace pommeray::scan {

std::optional<std::filesystem::path> default_scan_folder() {
  auto documents = platform::documents_folder();
  if (!documents) return std::nullopt;
  return *documents / "Scanned Documents";
}

void open_scan_folder_path(const std::string& folder, std::function<void(std::optional<std::string>)> done) {
  if (folder.find_first_not_of(" \t\r\n") == std::string::npos) {
    done("No folder has been chosen yet.");
    return;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    done(folder + " is not there any more.");
    return;
  }
  platform::open_folder(folder, [folder, done = std::move(done)](std::optional<std::string> refused) {
    done(refused ? std::optional<std::string>("Could not open " + folder + ": " + *refused) : std::nullopt);
  });
}

}  // namespace pommeray::scan
