#pragma once
// Replacing a file so that readers see either the old content or the new, never a part, and
// the two file steps it is made of.
#include <filesystem>
#include <string_view>
#include <system_error>

namespace pommeray::platform {

// Writes bytes to a temporary file beside path (created exclusively, mode 0600), flushes it
// to disk, renames it over path and flushes the folder. Missing parent folders are created
// with mode 0700. On any failure the temporary file is removed and path keeps its old
// content. Returns an empty error code on success; message() of a failure is the OS's text
// for the "{e}" of a caller's sentence.
[[nodiscard]] std::error_code write_file_atomically(const std::filesystem::path& path,
                                                    std::string_view bytes);

// mkdir -p: each missing level is made with mode 0700; existing levels are left alone.
[[nodiscard]] std::error_code create_private_folders(const std::filesystem::path& folder);

// Writes all of bytes to fd; a write that takes nothing counts as a full disk.
[[nodiscard]] std::error_code write_all(int fd, std::string_view bytes);

// Flushes a folder's entries (a rename into it) to disk. A file system that cannot flush a
// folder is no error.
[[nodiscard]] std::error_code sync_folder(const std::filesystem::path& folder);

// The mode a new file of the user's gets: 0666 less the process's umask; 0600 when the umask
// cannot be read.
unsigned usual_file_mode();

}  // namespace pommeray::platform
