#pragma once
// A file on its way to where the user chose: written as a part file in a private folder of the
// temporary folder (mode 0700; the file created exclusively with 0600; links never followed),
// then given the user's usual mode, flushed and moved into place, and its folder flushed.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

#include "platform/atomic_file.h"

namespace pommeray::platform {

// "pommeray-{pid}-{nanos}-{name}.part", {name} shortened to keep within the file-name limit.
std::string part_file_name(long pid, std::uint64_t nanos, std::string_view name);
// {temp}/pommeray-{uid}: the private folder of part files.
std::filesystem::path part_folder(const std::filesystem::path& temp);
// The system's temporary folder ($TMPDIR, else /tmp).
std::filesystem::path system_temp_folder();
// The system clock in ns since the epoch: part files of one name apart.
std::uint64_t wall_clock_nanos();

using FileMove = std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)>;

// rename(2), replacing what is at `to`.
std::error_code rename_file(const std::filesystem::path& from, const std::filesystem::path& to);
// Copies into a new file beside `to` and renames that over it, so that a failed copy leaves
// what was at `to` as it was.
std::error_code copy_file_over(const std::filesystem::path& from, const std::filesystem::path& to);

// How a finished part file reaches its place: renamed, else copied (another file system).
struct Placing {
  FileMove rename = rename_file;
  FileMove copy = copy_file_over;
  // After the file is in place: its folder's entries to disk (a failure changes nothing).
  std::function<std::error_code(const std::filesystem::path&)> flush_folder = sync_folder;
};

// The part file from creation on: closed and deleted on every way out but the move into place.
// Blocking, like every file step: not on the main thread.
class PartFile {
 public:
  PartFile() = default;
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  ~PartFile() { discard(); }

  // Creates it exclusively, taking the next nanosecond when a name is taken already.
  std::error_code create(const std::filesystem::path& temp, std::uint64_t nanos, std::string_view name);
  std::error_code write(std::string_view bytes);
  // Opens it again as someone else left it at path() (WebKit writes a page's download there),
  // without following a link; anything but a regular file is refused.
  std::error_code reopen();
  // Gives it the mode the user's files get, not the part file's 0600, waits until every byte
  // is on the disk, then closes it.
  std::error_code finish();
  // Its size on the disk, once finished.
  std::uint64_t size() const { return size_; }
  // Moves the finished file to target, replacing what is there; a failed copy leaves that as
  // it was. Its folder is flushed afterwards.
  std::error_code place(const std::filesystem::path& target, const Placing& placing);
  void discard();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool created_ = false;
  std::uint64_t size_ = 0;
};

}  // namespace pommeray::platform
