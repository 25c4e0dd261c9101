/*
 * Checks the lowest WebKitGTK version accepted, 2.40, and the environment variable that makes the
 * probe report no runtime.
 */
#include "platform/runtime_probe.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pommeray::platform {
namespace {

// The major number decides first: 1.99.0 fails despite its high minor, and 3.0.1 passes although 0
// is below 40.
TEST(RuntimeProbe, VersionsFrom2Point40AreSupported) {
  EXPECT_EQ(supported_runtime_version(2, 39, 99), std::nullopt);
  EXPECT_EQ(supported_runtime_version(1, 99, 0), std::nullopt);
  EXPECT_EQ(supported_runtime_version(2, 40, 0), "2.40.0");
  EXPECT_EQ(supported_runtime_version(2, 50, 6), "2.50.6");
  EXPECT_EQ(supported_runtime_version(3, 0, 1), "3.0.1");
}

TEST(RuntimeProbe, TheTestHookReportsAMissingRuntime) {
  ::unsetenv("POMMERAY_TEST_RUNTIME");
  EXPECT_TRUE(installed_runtime_version().has_value());  // the build's own WebKitGTK is new enough
  ::setenv("POMMERAY_TEST_RUNTIME", "missing", 1);
  EXPECT_EQ(installed_runtime_version(), std::nullopt);
  ::unsetenv("POMMERAY_TEST_RUNTIME");
}

}  // namespace
}  // namespace pommeray::platform
