/*
 * Carries bytes through a private temporary file to a target path. The order is create, then
 * write, or reopen when something else filled the file at path(), then finish, then place;
 * discard, which the destructor also calls, clears up from whatever stage was reached. The
 * descriptor and the created flag record that stage: an open descriptor still needs closing, a set
 * flag still needs a delete. Failures come back as error codes.
 */
#include "platform/part_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>

namespace pommeray::platform {
namespace {

namespace fs = std::filesystem;

// Must come straight after the failed call: a later one, such as a close, may overwrite errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

// Made if missing; refused unless it is a real folder of ours (not a link), and closed to others.
std::error_code open_private_folder(const fs::path& folder, int& fd) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return last_error();
  // Owner and mode are checked on this descriptor, and create makes the file through it, so the
  // folder checked is the folder used.
  fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return last_error();
  struct stat st {};
  std::error_code error;
  if (::fstat(fd, &st) != 0) {
    error = last_error();
  } else if (st.st_uid != ::geteuid()) {
    error = std::make_error_code(std::errc::operation_not_permitted);
  } else if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
    // Mode 0755 has 055 left under the mask, so it is cut back to 0700; this is reached when that
    // fails.
    error = last_error();
  }
  if (error) {
    ::close(fd);
    fd = -1;
  }
  return error;
}

}  // namespace

std::string part_file_name(long pid, std::uint64_t nanos, std::string_view name) {
  const std::string prefix = "pommeray-" + std::to_string(pid) + "-" + std::to_string(nanos) + "-";
  constexpr std::string_view suffix = ".part";
  const std::size_t room = NAME_MAX - prefix.size() - suffix.size();
  if (name.size() > room) {
    // With a four-digit pid and 19-digit nanos the prefix takes 34 bytes and room is 255 - 34 - 5
    // = 216. If byte 216 is the second half of a two-byte character, cut steps back to 215 and the
    // whole character is dropped.
    std::size_t cut = room;
    // Not in the middle of a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut);
  }
  return prefix + std::string(name) + std::string(suffix);
}

fs::path part_folder(const fs::path& temp) { return temp / ("pommeray-" + std::to_string(::geteuid())); }

fs::path system_temp_folder() {
  std::error_code error;
  fs::path temp = fs::temp_directory_path(error);
  return error ? fs::path("/tmp") : temp;
}

std::uint64_t wall_clock_nanos() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return since.count() < 0 ? std::uint64_t{0}
                           : static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

std::error_code rename_file(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
  return {};
}

std::error_code copy_file_over(const fs::path& from, const fs::path& to) {
  static std::atomic<std::uint64_t> counter{0};
  const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return last_error();
  fs::path temp;
  int out = -1;
  for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
    // Beside the target, so the last rename stays within one file system. The pid separates
    // processes, the atomic counter the threads of this one.
    temp = to.parent_path() / (".pommeray-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp");
    // The mode the user's files get: the umask applies.
    out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out < 0 && errno != EEXIST) break;
  }
  if (out < 0) {
    const auto error = last_error();
    ::close(in);
    return error;
  }
  std::error_code error;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = last_error();
    if (n <= 0) break;
    if ((error = write_all(out, std::string_view(buffer, static_cast<std::size_t>(n))))) break;
  }
  // Flushed before the rename, so that the target's name does not come to stand for data not yet
  // on disk.
  if (!error && ::fsync(out) != 0) error = last_error();
  // Closed even after an earlier error, but the first error is the one reported.
  if (::close(out) != 0 && !error) error = last_error();
  ::close(in);
  if (!error && ::rename(temp.c_str(), to.c_str()) != 0) error = last_error();
  if (error) ::unlink(temp.c_str());
  return error;
}

std::error_code PartFile::create(const fs::path& temp, std::uint64_t nanos, std::string_view name) {
  const fs::path folder = part_folder(temp);
  path_ = folder / part_file_name(static_cast<long>(::getpid()), nanos, name);
  int dir = -1;
  if (auto error = open_private_folder(folder, dir)) return error;
  std::error_code error;
  // Only a taken name is worth another try, with nanos + 1, nanos + 2 and so on; any other error
  // would just repeat.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string file = part_file_name(static_cast<long>(::getpid()), nanos + attempt, name);
    fd_ = ::openat(dir, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      path_ = folder / file;
      error.clear();
      break;
    }
    error = last_error();
    if (errno != EEXIST) break;
  }
  ::close(dir);
  // Set only once the file is ours, so that discard cannot delete a file that already had the
  // name.
  if (fd_ >= 0) created_ = true;
  return error;
}

std::error_code PartFile::write(std::string_view bytes) { return write_all(fd_, bytes); }

std::error_code PartFile::reopen() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) return last_error();
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return last_error();
  if (!S_ISREG(st.st_mode)) return std::make_error_code(std::errc::invalid_argument);
  return {};
}

std::error_code PartFile::finish() {
  std::error_code error;
  (void)::fchmod(fd_, static_cast<mode_t>(usual_file_mode()));  // else it stays 0600
  struct stat st {};
  if (::fstat(fd_, &st) == 0) size_ = static_cast<std::uint64_t>(st.st_size);
  if (::fsync(fd_) != 0) error = last_error();
  if (::close(fd_) != 0 && !error) error = last_error();
  // Cleared even when close failed: the number may soon belong to another file, which discard
  // would then close.
  fd_ = -1;
  return error;
}

// Any rename error leads to the copy, and only the copy's error is returned. After a copy the
// created flag stays set, so discard still deletes the part file left behind.
std::error_code PartFile::place(const fs::path& target, const Placing& placing) {
  if (!placing.rename(path_, target)) {
    created_ = false;  // moved away: nothing left to delete
  } else if (const auto error = placing.copy(path_, target)) {
    return error;
  }
  // So that the file is still there after a crash of the computer; it is in place either way.
  (void)placing.flush_folder(target.parent_path());
  return {};
}

void PartFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (created_) ::unlink(path_.c_str());  // a failure is ignored
  created_ = false;
}

}  // namespace pommeray::platform
