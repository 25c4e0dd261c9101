/*
 * Runs write_file_atomically against real files in fresh folders and checks what is left on disk.
 * The returned error code converts to true on failure, so ASSERT_FALSE stands for a successful
 * write. Successful writes must give the new text and private modes; failed ones must keep the old
 * target and leave no temporary file behind.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "tests/platform/test_folder.h"

namespace pommeray::platform {
namespace {

namespace fs = std::filesystem;
using testing_support::fresh_folder;
using testing_support::read_text;
using testing_support::write_text;

// Counts direct entries, hidden ones included but not those of subfolders, so a leftover beside
// the target raises the count.
std::size_t entries_in(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The mask drops the file type bits, leaving a value comparable with 0600. A failed stat is
// recorded and gives 0.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

TEST(AtomicFile, ReplacesTheContentAndLeavesOnlyTheFile) {
  const fs::path folder = fresh_folder("replace");
  const fs::path file = folder / "desktop-settings.json";
  write_text(file, "the old settings, which are longer than the new ones");

  ASSERT_FALSE(write_file_atomically(file, "{}\n"));
  EXPECT_EQ(read_text(file), "{}\n");
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(entries_in(folder), 1u);
}

TEST(AtomicFile, CreatesMissingParentFoldersPrivately) {
  const fs::path folder = fresh_folder("parents");
  const fs::path file = folder / "config" / "com.pommeray.desktop" / ".window-state.json";

  ASSERT_FALSE(write_file_atomically(file, "{}"));
  EXPECT_EQ(read_text(file), "{}");
  EXPECT_EQ(mode_of(folder / "config"), 0700u);
  EXPECT_EQ(mode_of(file.parent_path()), 0700u);
}

TEST(AtomicFile, FailuresLeaveNoTemporaryFileAndTheTargetUntouched) {
  struct Case {
    const char* name;
    bool needs_non_root;
    void (*prepare)(const fs::path& folder);
    fs::path target;  // relative to the folder
  };
  const Case cases[] = {
      {"the target is a folder", false, [](const fs::path& f) { fs::create_directories(f / "scan-queue.json" / "inside"); },
       "scan-queue.json"},
      {"the parent is a file", false, [](const fs::path& f) { write_text(f / "parent", "a file"); }, "parent/scan-queue.json"},
      {"the folder is read-only", true,
       [](const fs::path& f) {
         fs::create_directory(f / "ro");
         write_text(f / "ro" / "scan-queue.json", "old");
         // Without the write bit no entry can be created in the folder, yet it can still be listed
         // and its file read by the checks below.
         fs::permissions(f / "ro", fs::perms::owner_read | fs::perms::owner_exec);
       },
       "ro/scan-queue.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_non_root && ::geteuid() == 0) continue;  // root writes into read-only folders
    const fs::path folder = fresh_folder(c.name);
    c.prepare(folder);
    const fs::path target = folder / c.target;
    // Counted after prepare, and for the top folder alone; the loop below looks for temporary
    // files beside the target itself.
    const std::size_t before = entries_in(folder);

    EXPECT_TRUE(write_file_atomically(target, "new content"));
    EXPECT_EQ(entries_in(folder), before);
    if (fs::is_directory(target.parent_path())) {
      for (const auto& e : fs::directory_iterator(target.parent_path())) {
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
      }
    }
    // Holds in the read-only case; in the others the target is a folder or cannot exist.
    if (fs::is_regular_file(target)) {
      EXPECT_EQ(read_text(target), "old");
    }
    // Gives the write permission back so that the folder's content can be removed later.
    if (fs::exists(folder / "ro")) fs::permissions(folder / "ro", fs::perms::owner_all);
  }
}

// A write that stops half-way (here: the file-size limit) must not reach the target.
TEST(AtomicFile, AWriteThatStopsHalfWayKeepsTheOldContent) {
  const fs::path folder = fresh_folder("half");
  const fs::path file = folder / "scan-queue.json";
  write_text(file, "old");

  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  // Lowers the soft limit alone; the hard one stays, so the old limit can be set again without
  // privileges.
  small.rlim_cur = 4096;
  // By default SIGXFSZ ends the process; ignored, it lets the write past the limit fail with
  // EFBIG, which the test expects as file_too_large.
  auto* old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // 10000 bytes cannot fit under 4096, so the write fails part-way. The result is kept and checked
  // after the process-wide limit and handler are restored.
  const std::error_code ec = write_file_atomically(file, std::string(10000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(ec, std::errc::file_too_large);
  EXPECT_EQ(read_text(file), "old");
  EXPECT_EQ(entries_in(folder), 1u);
}

}  // namespace
}  // namespace pommeray::platform
