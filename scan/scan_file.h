#pragma once
// Reading a file from the scan folder. The folder is written by other programs, so a name in
// it may turn into a link, a FIFO or a device between the listing and the read: a file is
// opened without following links and without blocking, must be a regular file, and is
// digested or read from that same descriptor.
#include <cstdint>
#include <string>
#include <variant>

namespace pommeray::scan {

struct ScanFileError {
  enum class Kind {
    not_found,     // the file or its folder is gone
    not_regular,   // a link, a FIFO, a folder, a device...
    open_failed,   // could not be opened otherwise
    read_failed,
  };
  Kind kind = Kind::open_failed;
  std::string message;  // the system's text
};

struct ScanFileBytes {
  std::string bytes;
  std::string digest;  // lower-case hex SHA-256 of bytes
};

// Lower-case hexadecimal SHA-256 of data.
std::string sha256_hex(std::string_view data);

// Streams the file through SHA-256. Blocking: on the blocking pool.
std::variant<std::string, ScanFileError> digest_scan_file(const std::string& path);

// Reads the whole file and digests what was read. Blocking: on the blocking pool.
std::variant<ScanFileBytes, ScanFileError> read_scan_file(const std::string& path);

}  // namespace pommeray::scan
