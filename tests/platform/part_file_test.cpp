/*
 * Checks the way a saved file takes to its place: the part file's name, the copy over an existing
 * target, the part file's life and the name a save dialog proposes. A part file is created, filled
 * by name by another writer, reopened, finished and then placed, in that order, or else discarded.
 * These steps and copy_file_over() return something that is true on failure, so EXPECT_FALSE marks
 * success.
 */
#include "platform/part_file.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/save_names.h"
#include "tests/platform/test_folder.h"

namespace pommeray::platform {
namespace {

namespace fs = std::filesystem;
using testing_support::fresh_folder;
using testing_support::read_text;
using testing_support::write_text;

TEST(PartFileName, StaysWithinTheFileNameLimit) {
  // The name is 404 bytes, 200 times two and four more. The prefix takes 35 bytes and ".part" 5,
  // so a plain cut at 255 would leave 215 for the name, an odd number, and halve an é.
  std::string long_name;
  for (int i = 0; i < 200; ++i) long_name += "\xC3\xA9";  // é, two bytes each
  long_name += ".pdf";
  const std::string name = part_file_name(12345, 1'700'000'000'123'456'789ULL, long_name);
  EXPECT_LE(name.size(), 255U);
  EXPECT_EQ(name.rfind("pommeray-12345-1700000000123456789-\xC3\xA9", 0), 0U);
  EXPECT_EQ(name.substr(name.size() - 5), ".part");
  // GLib replaces broken sequences, so the result equals the input only if no character was split.
  gchar* valid = g_utf8_make_valid(name.c_str(), -1);
  EXPECT_EQ(std::string(valid), name);  // not cut inside a character
  g_free(valid);
  EXPECT_EQ(part_file_name(7, 0, "a.pdf"), "pommeray-7-0-a.pdf.part");
}

TEST(CopyFileOver, ReplacesTheTargetWholeOrNotAtAll) {
  const fs::path folder = fresh_folder("copy");
  const fs::path from = folder / "from.part";
  const fs::path to = folder / "to.pdf";
  write_text(to, "old");

  EXPECT_TRUE(copy_file_over(folder / "missing.part", to));
  EXPECT_EQ(read_text(to), "old");

  write_text(from, "new content");
  EXPECT_FALSE(copy_file_over(from, to));
  EXPECT_EQ(read_text(to), "new content");
  EXPECT_EQ(read_text(from), "new content");  // the caller deletes the source

  EXPECT_TRUE(copy_file_over(from, folder / "no-such-folder" / "to.pdf"));
  // The listing also shows that neither the failed copies nor the good one left a temporary file
  // behind.
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<fs::path>{"from.part", "to.pdf"}));
}

// Another writer (WebKit, for a page's download) fills the part file by its name.
TEST(PartFile, AFileAnotherWroteIsTakenAsItIsAndALinkInItsPlaceIsNot) {
  const fs::path temp = fresh_folder("temp");
  const fs::path target = fresh_folder("target") / "saved.txt";
  // Fixed so that the mode checked below does not hang on the caller's environment: 0666 without
  // 022 is 0644.
  const ::mode_t old_mask = ::umask(022);

  PartFile written;
  ASSERT_FALSE(written.create(temp, 1, "saved.txt"));
  std::ofstream(written.path(), std::ios::binary | std::ios::trunc) << "bytes of the page";
  ASSERT_FALSE(written.reopen());
  ASSERT_FALSE(written.finish());
  EXPECT_EQ(written.size(), 17U);
  ASSERT_FALSE(written.place(target, Placing{}));
  EXPECT_EQ(read_text(target), "bytes of the page");
  struct stat st {};
  ASSERT_EQ(::lstat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644U);

  PartFile replaced;
  ASSERT_FALSE(replaced.create(temp, 2, "saved.txt"));
  const fs::path elsewhere = fresh_folder("elsewhere") / "victim.txt";
  write_text(elsewhere, "keep me");
  fs::remove(replaced.path());
  fs::create_symlink(elsewhere, replaced.path());
  // The path now names a link, so reopen() fails instead of following it. discard() then removes
  // the link and leaves the file it points to alone.
  EXPECT_TRUE(replaced.reopen());
  replaced.discard();
  EXPECT_EQ(read_text(elsewhere), "keep me");
  EXPECT_TRUE(fs::is_empty(part_folder(temp)));
  ::umask(old_mask);
}

TEST(SaveNames, TheDialogProposesABareNameFilteredByItsExtension) {
  struct Case {
    const char* text;
    std::optional<std::string> name;
    std::optional<SaveFilter> filter;
  };
  // Quotes and outer spaces go, then everything up to the last slash or backslash, and control
  // characters: "a\tb\x7f.csv" becomes "ab.csv". The extension is matched without regard to case
  // but kept as typed, and a leading dot alone starts no extension.
  const Case cases[] = {
      {"Unit 12.pdf", "Unit 12.pdf", SaveFilter{"PDF document", "pdf"}},
      {"  \"Report.ZIP\"  ", "Report.ZIP", SaveFilter{"ZIP archive", "ZIP"}},
      {"../../up.txt", "up.txt", SaveFilter{"Document", "txt"}},
      {"C:\\Users\\ann\\plan.pdf", "plan.pdf", SaveFilter{"PDF document", "pdf"}},
      {"a\tb\x7f.csv", "ab.csv", SaveFilter{"Document", "csv"}},
      {".hidden", ".hidden", std::nullopt},
      {"..", std::nullopt, std::nullopt},
      {" ", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clean_file_name(c.text), c.name) << c.text;
    if (c.name) {
      EXPECT_EQ(save_request_for(*c.name, std::nullopt).filter, c.filter) << c.text;
    }
  }
}

}  // namespace
}  // namespace pommeray::platform
