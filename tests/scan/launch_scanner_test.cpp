// Starting the scanner program: what the user is told either way, and that it is started by
// name, never through a shell.
#include "scan/launch_scanner.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/program_launcher.h"

namespace pommeray::scan {
namespace {

TEST(LaunchScanner, SaysWhereScansGoOrWhyTheScannerWouldNotStart) {
  std::string started;
  auto opened = launch_scanner([&](const std::string& name) -> std::optional<std::string> {
    started = name;
    return std::nullopt;
  });
  EXPECT_EQ(started, "simple-scan");
  EXPECT_TRUE(opened.opened);
  EXPECT_NE(opened.message.find("Windows Fax and Scan is open. It always saves into "), std::string::npos);
  EXPECT_NE(opened.message.find(", so make sure that is the folder being watched below — this app never moves or deletes anything."),
            std::string::npos);

  auto refused = launch_scanner([](const std::string&) -> std::optional<std::string> { return "No such file"; });
  EXPECT_FALSE(refused.opened);
  EXPECT_EQ(refused.message,
            "Windows Fax and Scan would not start (No such file). Open your scanner's own program and save into the "
            "folder below; everything that lands there is sent.");
}

TEST(StartProgram, AMissingProgramGivesItsReasonAndNameIsNeverShellText) {
  EXPECT_TRUE(platform::start_program("pommeray-no-such-program-here").has_value());
  // A shell would run this; exec looks for a program of that whole name and finds none.
  EXPECT_TRUE(platform::start_program("true; touch /tmp/pommeray-shell-ran").has_value());
  EXPECT_EQ(platform::start_program("true"), std::nullopt);
}

}  // namespace
}  // namespace pommeray::scan
