// Reading files from the scan folder: regular files only, never through a link, and a FIFO
// never hangs the reader.
#include "scan/scan_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace pommeray::scan {
namespace {

namespace fs = std::filesystem;

// Each test starts with an empty folder whose name carries the process id, so two runs at the same
// time do not share files. Clearing it in SetUp as well removes what a run that stopped midway
// left under the same id.
class ScanFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("scan-file-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // The unnamed stream is destroyed at the end of its statement, so the file is flushed and closed
  // before its path is returned. Binary mode keeps the bytes exact, which the digest depends on.
  std::string write(const std::string& name, const std::string& bytes) {
    auto path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  fs::path folder_;
};

// The SHA-256 of the three bytes abc, in lower-case hex.
constexpr const char* kAbcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST_F(ScanFile, ARegularFileIsReadAndDigestedFromWhatWasRead) {
  auto path = write("a.pdf", "abc");
  auto digest = digest_scan_file(path);
  ASSERT_TRUE(std::holds_alternative<std::string>(digest));
  EXPECT_EQ(std::get<std::string>(digest), kAbcDigest);
  auto read = read_scan_file(path);
  ASSERT_TRUE(std::holds_alternative<ScanFileBytes>(read));
  EXPECT_EQ(std::get<ScanFileBytes>(read).bytes, "abc");
  EXPECT_EQ(std::get<ScanFileBytes>(read).digest, kAbcDigest);
  EXPECT_EQ(sha256_hex("abc"), kAbcDigest);
}

// The link leads to a readable file, so following it would wrongly succeed, and the FIFO has no
// writer, so a plain blocking open for reading would wait without end. gone.pdf is never created
// and must be told apart as not_found.
TEST_F(ScanFile, WhatIsNotARegularFileIsRefused) {
  auto target = write("real.pdf", "secret");
  fs::create_symlink(target, folder_ / "link.pdf");
  ASSERT_EQ(::mkfifo((folder_ / "fifo.pdf").c_str(), 0600), 0);
  fs::create_directory(folder_ / "dir.pdf");
  struct Case {
    const char* name;
    ScanFileError::Kind kind;
  };
  for (const Case& c : {Case{"link.pdf", ScanFileError::Kind::not_regular}, Case{"fifo.pdf", ScanFileError::Kind::not_regular},
                        Case{"dir.pdf", ScanFileError::Kind::not_regular}, Case{"gone.pdf", ScanFileError::Kind::not_found}}) {
    SCOPED_TRACE(c.name);
    auto path = (folder_ / c.name).string();
    auto digest = digest_scan_file(path);
    ASSERT_TRUE(std::holds_alternative<ScanFileError>(digest));
    EXPECT_EQ(std::get<ScanFileError>(digest).kind, c.kind);
    auto read = read_scan_file(path);
    ASSERT_TRUE(std::holds_alternative<ScanFileError>(read));
    EXPECT_EQ(std::get<ScanFileError>(read).kind, c.kind);
  }
}

}  // namespace
}  // namespace pommeray::scan
