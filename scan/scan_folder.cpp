/*
 * Names the default folder and opens a given one in the file manager. Opening moves between
 * threads: the check runs on the blocking pool, then the opening and the answer are posted to the
 * main thread.
 */
#include "scan/scan_folder.h"

#include <system_error>
#include <utility>

#include "base/tasks.h"
#include "platform/folder_opener.h"
#include "platform/known_folders.h"

namespace pommeray::scan {

std::optional<std::filesystem::path> default_scan_folder() {
  auto documents = platform::documents_folder();
  if (!documents) return std::nullopt;
  return *documents / "Scanned Documents";
}

void open_scan_folder_path(platform::AppHandle& app, const std::string& given,
                           std::function<void(std::optional<std::string>)> done) {
  // app is captured by reference, so it must outlive this task and what it posts.
  base::spawn_blocking([&app, given, done = std::move(done)]() mutable {
    // Moves done away, so it can answer once; each use is followed by a return.
    const auto answer = [&app, &done](std::optional<std::string> refusal) {
      app.post_to_main([done = std::move(done), refusal = std::move(refusal)] { done(refusal); });
    };
    constexpr const char* kBlanks = " \t\r\n\v\f";
    const auto first = given.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
      answer("No folder has been chosen yet.");
      return;
    }
    // " /my scans\n" becomes "/my scans"; inner blanks stay.
    const std::string folder = given.substr(first, given.find_last_not_of(kBlanks) - first + 1);
    std::error_code error;
    // With an error code a failed look gives false instead of throwing, and so reads as a missing
    // folder.
    if (!std::filesystem::is_directory(folder, error)) {
      answer(folder + " is not there any more.");
      return;
    }
    app.post_to_main([folder, done = std::move(done)]() mutable {
      platform::open_folder(folder, [folder, done = std::move(done)](std::optional<std::string> refused) {
        done(refused ? std::optional<std::string>("Could not open " + folder + ": " + *refused) : std::nullopt);
      });
    });
  });
}

}  // namespace pommeray::scan
