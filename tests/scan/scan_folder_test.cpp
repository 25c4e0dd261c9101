#include "scan/scan_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace pommeray::scan {
namespace {

namespace fs = std::filesystem;

TEST(OpenScanFolder, RefusesWhatIsNoFolderWithoutOpeningAnything) {
  const fs::path folder = fs::path(::testing::TempDir()) / "pommeray-scan-folder-test";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / "scan.pdf";
  std::FILE* f = std::fopen(file.c_str(), "w");
  std::fclose(f);
  struct Case {
    const char* name;
    std::string path;
    std::string refusal;
  };
  const Case cases[] = {
      {"empty", "", "No folder has been chosen yet."},
      {"blank", " \t ", "No folder has been chosen yet."},
      {"deleted", (folder / "gone").string(), (folder / "gone").string() + " is not there any more."},
      {"a file", file.string(), file.string() + " is not there any more."},
      {"trimmed before it is named", "  " + (folder / "gone").string() + " \n", (folder / "gone").string() + " is not there any more."},
  };
  for (const auto& c : cases) {
    std::optional<std::string> answer = "(no answer)";
    open_scan_folder_path(c.path, [&](std::optional<std::string> refused) { answer = refused; });
    EXPECT_EQ(answer, c.refusal) << c.name;
  }
}

}  // namespace
}  // namespace pommeray::scan
