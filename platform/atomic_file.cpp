/*
 * Replaces a file so that readers find either the old content or the new, never a mixture.
 * write_file_atomically makes the folders, fills and syncs a temporary file beside the target,
 * renames it over the target and then syncs the folder. Failures come back as error codes, mostly
 * taken from errno; an empty code means success.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace pommeray::platform {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

std::error_code sync_folder(const std::filesystem::path& folder) {
  // An empty path is what parent_path gives for a bare file name, and means the current folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return last_error();
  std::error_code ec;
  // Some file systems cannot sync a folder; the rename has happened by then either way.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) ec = last_error();
  ::close(fd);
  return ec;
}

unsigned usual_file_mode() {
  // umask(2) can only be read by setting it, which races with every thread creating files.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("Umask:")) continue;
    try {
      // The mask is octal: 0022 gives 0666 & ~0022 = 0644.
      return 0666U & ~static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8)) & 0777U;
    } catch (const std::exception&) {
      break;
    }
  }
  return 0600U;
}

std::error_code create_private_folders(const std::filesystem::path& folder) {
  if (folder.empty()) return {};
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return std::make_error_code(std::errc::not_a_directory);
  }
  if (errno != ENOENT) return last_error();
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    // Parents first: for a/b/c with only a present, b is made, then c.
    if (auto ec = create_private_folders(folder.parent_path())) return ec;
  }
  // EEXIST means another thread or process made it since the stat above.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return last_error();
  return {};
}

// write may take fewer bytes than asked, so the loop drops what was taken and goes on with the
// rest.
std::error_code write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return last_error();
    if (n == 0) return std::make_error_code(std::errc::no_space_on_device);  // it took nothing
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::error_code write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  if (path.empty() || !path.has_filename()) return std::make_error_code(std::errc::invalid_argument);
  const std::filesystem::path folder = path.parent_path();
  if (auto ec = create_private_folders(folder)) return ec;

  std::string temp_name = ".";
  // The temporary file sits in the target's folder because rename cannot cross file systems.
  temp_name.append(path.filename().string()).append(".tmp-XXXXXX");
  const std::string pattern = (folder / temp_name).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkostemp creates the file with O_EXCL and mode 0600.
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return last_error();
  const char* temp = name.data();

  std::error_code ec = write_all(fd, bytes);
  // Synced before the rename, so that after a crash the target's name does not lead to content
  // that never reached the disk.
  if (!ec && ::fsync(fd) != 0) ec = last_error();
  if (::close(fd) != 0 && !ec) ec = last_error();
  if (!ec && ::rename(temp, path.c_str()) != 0) ec = last_error();
  if (ec) {
    ::unlink(temp);
    return ec;
  }
  // An error from here comes after the rename: the new content is already in place.
  return sync_folder(folder);
}

}  // namespace pommeray::platform
