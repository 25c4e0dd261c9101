/*
 * Gives open_scan_folder_path five paths that lead to no folder and compares the refusal that
 * comes back with the expected sentence. The answer arrives through work posted to a FakeApp, so
 * the test has to run that work itself before it can look at the result.
 */
#include "scan/scan_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/fakes/fake_app.h"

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
  platform::fakes::FakeApp app;
  for (const auto& c : cases) {
    // The starting text differs from both a refusal and an empty optional, so an answer given too
    // early cannot be mistaken for no answer.
    std::optional<std::string> answer = "(no answer)";
    open_scan_folder_path(app, c.path, [&](std::optional<std::string> refused) { answer = refused; });
    // Answered only from the main thread's work, after the folder was looked at elsewhere.
    EXPECT_EQ(answer, "(no answer)") << c.name << ": answered on the caller's thread";
    // run_posted returns 0 until the background look has posted its answer, hence the polling. The
    // ten-second limit turns an answer that never comes into a failed comparison instead of a
    // hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (app.run_posted() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(answer, c.refusal) << c.name;
  }
}

}  // namespace
}  // namespace pommeray::scan
