#pragma once
// Fetching a document the service generates (a unit's maintenance file, its receipts) with the
// sign-in held on this computer, and saving it where the user chooses. The body streams into a
// part file (platform/part_file.h) while the save dialog is open; the finished file is then
// moved into place.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "alerts/shell_link.h"
#include "base/json.h"
#include "platform/app_handle.h"
#include "platform/atomic_file.h"
#include "platform/dialogs.h"
#include "platform/http_client.h"
#include "platform/part_file.h"

namespace pommeray::alerts {

struct SavedFile {
  std::string path;  // as the user chose it, as text (U+FFFD where it is not UTF-8)
  std::uint64_t bytes = 0;
  Json to_json() const;  // {"path", "bytes"}
  bool operator==(const SavedFile&) const = default;
};

// The command's rejection: status 401 tells a sign-in problem apart from the rest.
struct DownloadError {
  std::optional<std::uint16_t> status;  // null for every failure on this computer or on the way
  std::string message;
  Json to_json() const;  // {"status", "message"}
  bool operator==(const DownloadError&) const = default;
};

struct DownloadCancelled {
  bool operator==(const DownloadCancelled&) const = default;
};

using DownloadOutcome = std::variant<SavedFile, DownloadCancelled, DownloadError>;

// Opens the save dialog on the main thread and returns at once; done as
// platform::Dialogs::choose_save_path (dropped unrun when the dialog ends without an answer).
using ShowSaveDialog = std::function<void(platform::SaveRequest, std::function<void(platform::SaveAnswer)>)>;

// The dialogs' save dialog, posted to the app's main thread.
ShowSaveDialog save_dialog_on_main(platform::AppHandle& app, platform::Dialogs& dialogs);

// The most a document may bring; a larger one stops as a broken download.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{1} << 30;

struct DownloadLink {
  std::optional<std::string> server_url;  // exactly as stored
  std::optional<std::string> access_token;
  const platform::HttpClient* http = nullptr;
  ShowSaveDialog show_save_dialog;
  std::optional<std::filesystem::path> start_folder;  // where the dialog opens
  std::filesystem::path temp_folder;                  // part files go into a private folder in it
  std::function<std::uint64_t()> nanos;               // the system clock, in ns since the epoch
  platform::FileMove rename = platform::rename_file;
  platform::FileMove copy = platform::copy_file_over;
  // After the file is in place: its folder's entries to disk (a failure changes nothing).
  std::function<std::error_code(const std::filesystem::path&)> flush_folder = platform::sync_folder;
  std::size_t max_bytes = kMaxDocumentBytes;
};

using DownloadDone = std::function<void(DownloadOutcome)>;

// The body of save_api_document. Blocks while the document arrives (run it off the main
// thread), then returns; done runs once with the outcome, on the blocking pool once the
// user has answered the save dialog (or at once, when the download failed before that). A
// dialog answered without a place while the body still arrives ends the transfer there.
void download_document(const DownloadLink& link, std::string_view path, std::string_view file_name, DownloadDone done);
// The same, waiting for the outcome; for tests.
DownloadOutcome download_document(const DownloadLink& link, std::string_view path, std::string_view file_name);
// The same with the shell's server address, token and client, the Downloads folder and the
// system's temporary folder.
void download_document(const ShellLink& shell, const ShowSaveDialog& show, std::string_view path,
                       std::string_view file_name, DownloadDone done);

// The file name a Content-Disposition value gives: its first "filename=" parameter, cleaned
// (platform::clean_file_name).
std::optional<std::string> file_name_from_disposition(std::string_view value);

}  // namespace pommeray::alerts
