/*
 * Walks one folder without descending and gives each regular, non-empty file one of three outcomes
 * by its lower-cased last extension: listed for filing, ignored, or counted with its kind. Only a
 * folder that cannot be opened gives an error; an entry that cannot be examined is left out and
 * the walk goes on.
 */
#include "scan/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "base/ascii.h"
#include "platform/display_text.h"

namespace pommeray::scan {
namespace {

constexpr std::array<std::string_view, 7> kFileable = {"pdf", "jpg", "png", "jpeg", "webp", "heic", "heif"};
// Downloads, copies and system files still on their way, which nobody asked to file.
constexpr std::array<std::string_view, 8> kSilent = {"db", "tmp", "ini", "lnk", "temp", "part", "filepart", "crdownload"};

bool among(const auto& list, std::string_view text) { return std::find(list.begin(), list.end(), text) != list.end(); }

std::uint64_t modified_ms(const struct stat& info) {
  // 12 s and 345'678'901 ns become 12'345 ms. A negative result, for a time before the epoch,
  // would wrap to a huge number in the unsigned cast, so it becomes 0.
  const long long ms = static_cast<long long>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

struct Dir {
  DIR* dir = nullptr;
  ~Dir() {
    if (dir != nullptr) ::closedir(dir);
  }
};

}  // namespace

std::variant<FolderListing, std::string> scan_folder_files(const std::string& folder) {
  Dir listing{::opendir(folder.c_str())};
  if (listing.dir == nullptr) {
    // Kept before the message is built, since the calls in between may overwrite errno.
    const int error = errno;
    return "Could not read " + platform::display_text(folder) + ": " + std::strerror(error);
  }
  // Belongs to the stream and must not be closed separately. Looking names up through it keeps to
  // the opened folder even if its path is renamed meanwhile.
  const int dir_fd = ::dirfd(listing.dir);
  FolderListing out;
  while (const dirent* entry = ::readdir(listing.dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // lstat, not stat: a link is passed over whatever it points at. Folders, FIFOs, sockets
    // and devices are no scans either.
    struct stat info {};
    if (::fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode)) continue;
    if (info.st_size <= 0) continue;
    if (name.front() == '$' || name.front() == '.' || name.front() == '~') continue;
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) continue;
    // The last dot decides: "scan.01.PDF" gives "pdf".
    const std::string extension = base::ascii_lower(name.substr(dot + 1));
    if (among(kFileable, extension)) {
      out.files.push_back({(std::filesystem::path(folder) / name).string(), static_cast<std::uint64_t>(info.st_size),
                           modified_ms(info)});
    } else if (!among(kSilent, extension)) {
      ++out.unfileable;
      std::string kind = platform::display_text(extension);
      if (!among(out.kinds, kind)) out.kinds.push_back(std::move(kind));
    }
  }
  std::sort(out.kinds.begin(), out.kinds.end());
  return out;
}

}  // namespace pommeray::scan
