// Listing a real scan folder: which entries count as files to file, which as other files,
// which are passed over in silence, and the status sentence each listing gives.
#include "scan/folder_listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/fakes/fake_clock.h"
#include "scan/watch_report.h"
#include "scan/watch_status.h"

namespace pommeray::scan {
namespace {

namespace fs = std::filesystem;

// Builds small scan folders on disk, lists them with scan_folder_files and checks the result. The
// table cases go one step further: the same listing is handed to listing_status, which leaves a
// status in a WatcherState, and watch_status reads it back, so files, kinds and sentence all come
// from one listing. The single tests cover what the table has no column for: sizes, modification
// times and a folder that does not exist.
enum class Make { file, empty, fifo, link_to_real, folder };

struct Entry {
  std::string name;
  Make make = Make::file;
};

struct ListingCase {
  const char* name;
  std::vector<Entry> entries;
  std::vector<std::string> listed;  // names of the files to file, sorted
  // Extensions of the files that cannot be filed, in lower case, sorted and without repeats:
  // a.DOCX and b.docx together give one docx.
  std::vector<std::string> kinds;
  // Counts files, not kinds, so those two give 2. Entries passed over, such as README, are not in
  // it.
  std::uint64_t unfileable;
  std::string message;
};

class FolderListingTest : public ::testing::TestWithParam<ListingCase> {
 protected:
  // Clears the folder first: create_directories accepts one that is already there, and entries
  // left by an earlier run with the same process id would be listed too.
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("listing-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  void make(const Entry& entry) {
    const auto path = folder_ / entry.name;
    switch (entry.make) {
      case Make::file: std::ofstream(path, std::ios::binary) << "scan"; break;
      case Make::empty: std::ofstream(path, std::ios::binary).close(); break;
      // Nothing writes to this pipe, so a plain blocking open for reading would hang the test.
      case Make::fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
      // A case using this also needs real.pdf as an entry; a dangling link would be skipped
      // without showing that links to good files are skipped too.
      case Make::link_to_real: fs::create_symlink(folder_ / "real.pdf", path); break;
      case Make::folder: fs::create_directory(path); break;
    }
  }

  fs::path folder_;
};

TEST_P(FolderListingTest, ListsAndCounts) {
  const auto& c = GetParam();
  for (const auto& entry : c.entries) make(entry);
  auto listed = scan_folder_files(folder_.string());
  // The reason is read only when the assertion fails; on success std::get for the string would
  // throw.
  ASSERT_TRUE(std::holds_alternative<FolderListing>(listed)) << std::get<std::string>(listed);
  const auto& listing = std::get<FolderListing>(listed);
  std::vector<std::string> names;
  for (const auto& file : listing.files) names.push_back(fs::path(file.path).filename().string());
  // A directory is read in no fixed order, so the names are sorted here. The kinds are not, so
  // their order is part of the test.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, c.listed);
  EXPECT_EQ(listing.kinds, c.kinds);
  EXPECT_EQ(listing.unfileable, c.unfileable);

  base::fakes::FakeClock clock;
  WatcherState watcher(clock);
  listing_status(watcher, listing);
  auto status = watch_status(watcher);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->message, c.message);
  EXPECT_TRUE(status->ok);
  EXPECT_EQ(status->files, c.listed.size());
  EXPECT_EQ(status->at, clock.wall_ms());
}

// The message names the first three kinds in sorted order: docx, rtf, txt, xlsx and zip become
// "docx, rtf, txt and others", while the number before them stays the full 5. One other file takes
// "is" and "it", more take "are" and "them".
INSTANTIATE_TEST_SUITE_P(
    Table, FolderListingTest,
    ::testing::Values(
        ListingCase{"empty", {}, {}, {}, 0, "Watching. Nothing in the folder."},
        ListingCase{"one_pdf", {{"scan.pdf"}}, {"scan.pdf"}, {}, 0, "Watching. 1 file in the folder."},
        ListingCase{"report_docx_alone",
                    {{"report.docx"}},
                    {},
                    {"docx"},
                    1,
                    "Watching. Nothing in the folder. 1 other file in the folder (docx) is not a kind that can be "
                    "filed, so nothing was sent for it."},
        ListingCase{"more_than_three_kinds",
                    {{"a.pdf"}, {"b.pdf"}, {"c.zip"}, {"d.docx"}, {"e.xlsx"}, {"f.txt"}, {"g.rtf"}},
                    {"a.pdf", "b.pdf"},
                    {"docx", "rtf", "txt", "xlsx", "zip"},
                    5,
                    "Watching. 2 files in the folder. 5 other files in the folder (docx, rtf, txt and others) are "
                    "not a kind that can be filed, so nothing was sent for them."},
        ListingCase{"one_kind_two_files",
                    {{"a.DOCX"}, {"b.docx"}},
                    {},
                    {"docx"},
                    2,
                    "Watching. Nothing in the folder. 2 other files in the folder (docx) are not a kind that can be "
                    "filed, so nothing was sent for them."},
        ListingCase{"capitals_are_fileable",
                    {{"A.PDF"}, {"B.HEIC"}, {"c.Jpeg"}, {"d.webp"}, {"e.heif"}, {"f.png"}, {"g.jpg"}},
                    {"A.PDF", "B.HEIC", "c.Jpeg", "d.webp", "e.heif", "f.png", "g.jpg"},
                    {},
                    0,
                    "Watching. 7 files in the folder."},
        ListingCase{"passed_over_in_silence",
                    {{"~lock.pdf"},
                     {".hidden.pdf"},
                     {"$temp.pdf"},
                     {"empty.pdf", Make::empty},
                     {"README"},
                     {"big.pdf.crdownload"},
                     {"Thumbs.DB"},
                     {"x.part"},
                     {"ok.pdf"}},
                    {"ok.pdf"},
                    {},
                    0,
                    "Watching. 1 file in the folder."},
        ListingCase{"only_regular_files",
                    {{"real.pdf"},
                     {"x.pdf", Make::fifo},
                     {"y.pdf", Make::link_to_real},
                     {"z.pdf", Make::folder},
                     {"w.docx", Make::fifo}},
                    {"real.pdf"},
                    {},
                    0,
                    "Watching. 1 file in the folder."}),
    [](const ::testing::TestParamInfo<ListingCase>& param) { return std::string(param.param.name); });

TEST(FolderListing, SizesAndTimesComeFromTheListing) {
  const auto folder = fs::path(::testing::TempDir()) / ("listing-times-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "a.pdf", std::ios::binary) << "12345";
  std::ofstream(folder / "old.pdf", std::ios::binary) << "1";
  // The first entry, the access time, is left alone. The second sets the modification time, which
  // in milliseconds is 1'700'000'123'456, with the remaining 789 microseconds cut off.
  const timespec a_times[2] = {{0, UTIME_OMIT}, {1'700'000'123, 456'789'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "a.pdf").c_str(), a_times, 0), 0);
  // Ten seconds before the epoch. The expected time is unsigned, so it stops at 0 instead of
  // wrapping to a huge number.
  const timespec old_times[2] = {{0, UTIME_OMIT}, {-10, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "old.pdf").c_str(), old_times, 0), 0);

  // The trailing slash must not double up in the paths, which are compared with folder / "a.pdf"
  // below.
  auto listed = scan_folder_files(folder.string() + "/");
  ASSERT_TRUE(std::holds_alternative<FolderListing>(listed));
  auto files = std::get<FolderListing>(listed).files;
  std::sort(files.begin(), files.end(), [](const auto& x, const auto& y) { return x.path < y.path; });
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].path, (folder / "a.pdf").string());
  EXPECT_EQ(files[0].size, 5u);
  EXPECT_EQ(files[0].modified, 1'700'000'123'456u);
  EXPECT_EQ(files[1].modified, 0u);  // before the epoch
  fs::remove_all(folder);
}

// An unreadable folder gives a sentence with the system's reason, not an empty listing, which
// would read as a folder with nothing in it.
TEST(FolderListing, AFolderThatIsNotThereCannotBeRead) {
  const std::string folder = ::testing::TempDir() + "no-such-scan-folder";
  auto listed = scan_folder_files(folder);
  ASSERT_TRUE(std::holds_alternative<std::string>(listed));
  EXPECT_EQ(std::get<std::string>(listed), "Could not read " + folder + ": No such file or directory");
}

}  // namespace
}  // namespace pommeray::scan
