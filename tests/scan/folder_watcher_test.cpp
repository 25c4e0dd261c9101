// The folder watcher end to end: a real folder and real inotify, the shell and the clock
// faked. The loop waits on the fake clock only, so a test moves time on and then waits
// (briefly, on the real clock) for the loop's next pass to finish.
#include "scan/folder_watcher.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/fakes/fake_clock.h"
#include "scan/fakes/fake_shell_link.h"
#include "scan/queue.h"
#include "scan/scan_file.h"
#include "scan/watch_status.h"

namespace pommeray::scan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits, in short naps and at most 10 s, for what another thread does.
template <class F>
bool eventually(F done) {
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

fs::path fresh_folder(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string leaf = "watcher-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name() + "-" + name;
  std::replace(leaf.begin(), leaf.end(), '/', '-');  // the names of table cases hold slashes
  const auto folder = fs::path(::testing::TempDir()) / leaf;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

class WatcherLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fresh_folder("root");
    scans_ = root_ / "scans";
    fs::create_directories(scans_);
    link_.set_config_folder(root_ / "config");
  }
  void TearDown() override {
    watcher_.loop.request_stop();
    if (watcher_.loop.joinable()) watcher_.loop.join();
    fs::remove_all(root_);
  }

  void watch(std::optional<std::string> folder, bool enabled = true) {
    link_.set_watch_settings(WatchSettings{std::move(folder), enabled});
  }
  void start() { start_watcher(link_, watcher_, queue_); }

  // The loop has made its status at the clock's present time and waits again.
  bool passed_now() {
    return eventually([&] {
      auto status = watch_status(watcher_);
      return status && status->at == clock_.wall_ms() && clock_.sleepers() == 1;
    });
  }
  bool idle() {
    return eventually([&] { return !watch_status(watcher_) && !files_settling() && clock_.sleepers() == 1; });
  }
  bool files_settling() const {
    return watcher_.seen.with_shared([](const auto& seen) { return !seen.empty(); }).value_or(false);
  }
  std::string message() const {
    auto status = watch_status(watcher_);
    return status ? status->message : "(none)";
  }
  bool uploader_woken() { return queue_.wake.wait_for(0ms) == base::Wake::signalled; }

  base::fakes::FakeClock clock_;
  fakes::FakeShellLink link_{clock_, platform::HttpClient::build()};
  WatcherState watcher_{clock_};
  QueueState queue_{clock_};
  fs::path root_, scans_;
};

ino_t inode_of(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Rewrites the file with other bytes of the same length, keeping its modification time.
void rewrite_keeping_time(const fs::path& file, const std::string& bytes) {
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  write(file, bytes);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST_F(WatcherLoop, ASettledPdfIsQueuedOnceAndLeftInTheFolderIsNotReadAgain) {
  write(scans_ / "a.pdf", "%PDF-1.7 scan");
  watch(scans_.string());
  start();
  ASSERT_TRUE(passed_now());
  EXPECT_EQ(message(), "Watching. 1 file in the folder.");
  clock_.advance(2s);  // settling: the next pass comes after 2 s, and 2 s are not enough
  ASSERT_TRUE(passed_now());
  EXPECT_TRUE(queue_snapshot(queue_).empty());
  EXPECT_FALSE(uploader_woken());
  clock_.advance(1s);  // looked at again as soon as it has been unchanged for 3 s
  ASSERT_TRUE(passed_now());

  auto items = queue_snapshot(queue_);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].path, (scans_ / "a.pdf").string());
  EXPECT_EQ(items[0].name, "a.pdf");
  EXPECT_EQ(items[0].digest, sha256_hex("%PDF-1.7 scan"));
  EXPECT_EQ(items[0].size, 13u);
  EXPECT_EQ(link_.count_events(kQueueChangedEvent), 1u);
  EXPECT_EQ(link_.tray_refreshes(), 1);
  EXPECT_TRUE(uploader_woken());
  const fs::path saved = root_ / "config" / "scan-queue.json";
  const ino_t saved_inode = inode_of(saved);
  ASSERT_NE(saved_inode, 0u);

  // Left in the folder, it is found again after 30 s and ready 3 s later. While its size and
  // time stay, it is not read again (these other bytes would make a second item), and with
  // nothing new the queue is neither saved nor announced, and the uploader sleeps on.
  // Changed through a second name outside the folder, which the folder's watch does not report:
  // the passes come on the clock alone.
  const fs::path other_name = root_ / "a-elsewhere.pdf";
  fs::create_hard_link(scans_ / "a.pdf", other_name);
  rewrite_keeping_time(other_name, "%PDF-1.7 SCAN");
  for (const auto wait : {30s, 2s, 1s}) {
    clock_.advance(wait);
    ASSERT_TRUE(passed_now());
  }
  EXPECT_EQ(queue_snapshot(queue_).size(), 1u);
  EXPECT_EQ(link_.count_events(kQueueChangedEvent), 1u);
  EXPECT_FALSE(uploader_woken());
  EXPECT_EQ(inode_of(saved), saved_inode) << "the queue file was written again";

  // A new time: read again, and its new bytes are queued.
  fs::last_write_time(other_name, fs::last_write_time(other_name) + 1s);
  for (const auto wait : {30s, 2s, 1s}) {
    clock_.advance(wait);
    ASSERT_TRUE(passed_now());
  }
  items = queue_snapshot(queue_);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].digest, sha256_hex("%PDF-1.7 SCAN"));
  EXPECT_EQ(link_.count_events(kQueueChangedEvent), 2u);
  EXPECT_TRUE(uploader_woken());
}

TEST_F(WatcherLoop, AChangeInTheFolderStartsAPassBeforeTheTimer) {
  watch(scans_.string());
  start();
  ASSERT_TRUE(passed_now());
  EXPECT_EQ(message(), "Watching. Nothing in the folder.");
  write(scans_ / "b.pdf", "scan");  // the clock stands still: only the folder's report can do it
  EXPECT_TRUE(eventually([&] { return message() == "Watching. 1 file in the folder." && clock_.sleepers() == 1; }));
}

TEST_F(WatcherLoop, TheWakeUpSignalReadsTheSettingsAgain) {
  write(scans_ / "a.pdf", "scan");
  watch(scans_.string());
  start();
  ASSERT_TRUE(passed_now());
  ASSERT_TRUE(files_settling());

  watch(scans_.string(), false);
  watcher_.wake.signal();
  EXPECT_TRUE(idle());

  // On again: an immediate pass, with no time gone by.
  watch(scans_.string() + "/");
  watcher_.wake.signal();
  EXPECT_TRUE(passed_now());
  EXPECT_EQ(message(), "Watching. 1 file in the folder.");
}

enum class Folder { scans, blank, none };

struct IdleCase {
  const char* name;
  Folder folder;
  bool enabled;
};

class WatcherIdle : public WatcherLoop, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(WatcherIdle, ForgetsTheStatusAndTheFilesSeen) {
  watcher_.status.write(WatchStatus{1, true, "Watching. 1 file in the folder.", 1});
  watcher_.seen.write({{"/old/a.pdf", SeenFile{1, 2, 3}}});
  const Folder folder = GetParam().folder;
  watch(folder == Folder::scans   ? std::optional<std::string>(scans_.string())
        : folder == Folder::blank ? std::optional<std::string>(" \t ")
                                  : std::nullopt,
        GetParam().enabled);
  start();
  EXPECT_TRUE(idle());
}

INSTANTIATE_TEST_SUITE_P(Table, WatcherIdle,
                         ::testing::Values(IdleCase{"watching_off", Folder::scans, false},
                                           IdleCase{"blank_folder", Folder::blank, true},
                                           IdleCase{"no_folder", Folder::none, true}),
                         [](const ::testing::TestParamInfo<IdleCase>& param) { return std::string(param.param.name); });

TEST_F(WatcherLoop, AMissingFolderCannotBeWatchedNorReadAndIsTriedOnTheTimer) {
  const std::string gone = (root_ / "gone").string();
  watch(gone);
  ::testing::internal::CaptureStderr();
  start();
  const bool passed = passed_now();
  const std::string logged = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(passed);
  EXPECT_EQ(logged, "[watcher] Could not watch " + gone + ": No such file or directory\n[watcher] Could not read " +
                        gone + ": No such file or directory\n");
  auto status = watch_status(watcher_);
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->ok);
  EXPECT_EQ(status->message, "Could not read " + gone + ": No such file or directory");
  EXPECT_EQ(status->files, 0u);

  // Without a system watch the timer alone brings the next pass; the folder back, it lists.
  fs::create_directories(gone);
  write(fs::path(gone) / "a.pdf", "scan");
  clock_.advance(30s);
  ASSERT_TRUE(passed_now());
  EXPECT_EQ(message(), "Watching. 1 file in the folder.");
}

TEST_F(WatcherLoop, ASecondStartOnlyLogs) {
  watch(std::nullopt);
  start();
  ASSERT_TRUE(idle());
  ::testing::internal::CaptureStderr();
  start();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[watcher] already watching; not starting a second one\n");
}

TEST(StartFolderWatch, ABurstNobodyDrainsLeavesAtMostEightSignalsAndNeverBlocksTheWatch) {
  const auto folder = fresh_folder("burst");
  base::WakeSignal wake;
  auto events = std::make_shared<base::SignalChannel>(kFolderEventRoom, wake);
  auto started = start_folder_watch(folder.string(), events);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<platform::FolderWatch>>(started));
  for (int i = 0; i < 200; ++i) write(folder / ("scan-" + std::to_string(i) + ".pdf"), "scan");
  ASSERT_TRUE(eventually([&] { return events->pending() == kFolderEventRoom; }));
  std::get<std::unique_ptr<platform::FolderWatch>>(started).reset();  // returns: its thread was not stuck
  EXPECT_EQ(events->pending(), kFolderEventRoom);
  fs::remove_all(folder);
}

TEST(StartFolderWatch, AFolderThatIsNotThereCannotBeWatched) {
  const std::string gone = ::testing::TempDir() + "no-such-scan-folder";
  base::WakeSignal wake;
  auto events = std::make_shared<base::SignalChannel>(kFolderEventRoom, wake);
  auto started = start_folder_watch(gone, events);
  ASSERT_TRUE(std::holds_alternative<std::string>(started));
  EXPECT_EQ(std::get<std::string>(started), "Could not watch " + gone + ": No such file or directory");
  EXPECT_EQ(events.use_count(), 1);  // the callback that held the sender is gone
}

struct DigestCase {
  const char* name;
  const char* file;
  std::string error;  // after "{path}: "; empty for the digest
};

class FileDigestTest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(FileDigestTest, DigestsRegularFilesOnly) {
  const auto folder = fresh_folder("digest");
  write(folder / "a.pdf", "abc");
  fs::create_symlink(folder / "a.pdf", folder / "link.pdf");
  ASSERT_EQ(::mkfifo((folder / "fifo.pdf").c_str(), 0600), 0);
  const std::string path = (folder / GetParam().file).string();
  auto digested = file_digest(path);
  if (GetParam().error.empty()) {
    ASSERT_TRUE(std::holds_alternative<FileDigest>(digested));
    EXPECT_EQ(std::get<FileDigest>(digested).hex, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  } else {
    ASSERT_TRUE(std::holds_alternative<std::string>(digested));
    EXPECT_EQ(std::get<std::string>(digested), "Could not open " + path + ": " + GetParam().error);
  }
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Table, FileDigestTest,
                         ::testing::Values(DigestCase{"regular", "a.pdf", ""},
                                           DigestCase{"gone", "gone.pdf", "No such file or directory"},
                                           DigestCase{"link", "link.pdf", "it is a symbolic link"},
                                           DigestCase{"fifo", "fifo.pdf", "it is not a regular file"}),
                         [](const ::testing::TestParamInfo<DigestCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(WatchStillWanted, ComparesFoldersAsPaths) {
  struct Case {
    WatchSettings settings;
    bool want;
  };
  for (const auto& c : {Case{{"/home/u/Scans/", true}, true}, Case{{"/home/u//Scans", true}, true},
                        Case{{"/home/u/Other", true}, false}, Case{{"/home/u/Scans", false}, false},
                        Case{{std::nullopt, true}, false}}) {
    SCOPED_TRACE(c.settings.scanFolder.value_or("(none)"));
    EXPECT_EQ(watch_still_wanted(c.settings, "/home/u/Scans"), c.want);
  }
}

}  // namespace
}  // namespace pommeray::scan
