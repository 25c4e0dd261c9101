/*
 * Opens a scan file, checks the open descriptor and streams it in chunks through SHA-256. Both
 * public readers share the opening and the read loop and differ in what they do with a chunk: one
 * digests it, the other also keeps it. Errors come back as values carrying a kind and a message.
 */
#include "scan/scan_file.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace pommeray::scan {
namespace {

constexpr std::size_t kChunk = 256 * 1024;

// Owns a descriptor and closes it on every way out. Do not copy one: both copies would close the
// same number.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// A running SHA-256. hex finalises the context, so call it once, after the last add.
struct Digest {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
  Digest() { EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr); }
  void add(const char* data, std::size_t size) { EVP_DigestUpdate(ctx.get(), data, size); }
  std::string hex() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx.get(), out, &size);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
      // High half first: byte 0xa7 becomes "a7", and the 32 bytes of a SHA-256 become 64
      // characters.
      text += kDigits[out[i] >> 4];
      text += kDigits[out[i] & 0x0f];
    }
    return text;
  }
};

ScanFileError error_from(ScanFileError::Kind kind, int error) { return {kind, std::strerror(error)}; }

// Opens path as a regular file, or says why not.
std::variant<int, ScanFileError> open_regular(const std::string& path) {
  // O_NOFOLLOW fails with ELOOP when the last part of the path is a link, O_NONBLOCK lets a FIFO
  // without a writer open at once, and O_NOCTTY keeps a terminal from becoming the controlling
  // one.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    int error = errno;
    if (error == ENOENT || error == ENOTDIR) return error_from(ScanFileError::Kind::not_found, error);
    if (error == ELOOP) return ScanFileError{ScanFileError::Kind::not_regular, "it is a symbolic link"};
    return error_from(ScanFileError::Kind::open_failed, error);
  }
  struct stat info {};
  // Asks the descriptor, not the path, so the file checked is the file later read even if the name
  // is replaced meanwhile.
  if (::fstat(fd, &info) != 0) {
    // Saved first, because close may overwrite errno.
    int error = errno;
    ::close(fd);
    return error_from(ScanFileError::Kind::open_failed, error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return ScanFileError{ScanFileError::Kind::not_regular, "it is not a regular file"};
  }
  // Reads of a regular file do not block anyway; blocking mode keeps the loop below plain.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// Reads fd to its end, handing each chunk to sink; an errno on failure, else 0.
template <class Sink>
int read_all(int fd, Sink&& sink) {
  // On the heap, to keep 256 KiB off a pool thread's stack.
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  for (;;) {
    // A read may return less than a full chunk; just 0 means the end.
    ssize_t got = ::read(fd, buffer.get(), kChunk);
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    sink(buffer.get(), static_cast<std::size_t>(got));
  }
}

}  // namespace

std::string sha256_hex(std::string_view data) {
  Digest digest;
  digest.add(data.data(), data.size());
  return digest.hex();
}

std::variant<std::string, ScanFileError> digest_scan_file(const std::string& path) {
  auto opened = open_regular(path);
  if (auto* failed = std::get_if<ScanFileError>(&opened)) return *failed;
  Fd fd{std::get<int>(opened)};
  Digest digest;
  if (int error = read_all(fd.fd, [&](const char* data, std::size_t size) { digest.add(data, size); })) {
    return error_from(ScanFileError::Kind::read_failed, error);
  }
  return digest.hex();
}

std::variant<ScanFileBytes, ScanFileError> read_scan_file(const std::string& path) {
  auto opened = open_regular(path);
  if (auto* failed = std::get_if<ScanFileError>(&opened)) return *failed;
  Fd fd{std::get<int>(opened)};
  struct stat info {};
  ScanFileBytes out;
  // Reserving saves regrowth but sets no limit: a file that grows meanwhile is still read to its
  // end.
  if (::fstat(fd.fd, &info) == 0 && info.st_size > 0) out.bytes.reserve(static_cast<std::size_t>(info.st_size));
  Digest digest;
  if (int error = read_all(fd.fd, [&](const char* data, std::size_t size) {
        // The same chunk goes to both, so the digest matches the returned bytes even if the file
        // changes during the read.
        out.bytes.append(data, size);
        digest.add(data, size);
      })) {
    return error_from(ScanFileError::Kind::read_failed, error);
  }
  out.digest = digest.hex();
  return out;
}

}  // namespace pommeray::scan
