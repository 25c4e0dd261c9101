/*
 * Pins down how the platform's folder lookups turn XDG settings into paths, and when they give no
 * folder at all. The rule for a single user directory is tested as a plain function of a value and
 * a home path, which needs no environment. The public lookups are then run against a throwaway
 * home and config tree in a child process, whose exit code carries the verdict back.
 */
#include "platform/known_folders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/platform/test_folder.h"

namespace pommeray::platform {
namespace {

namespace fs = std::filesystem;

TEST(KnownFolders, UserDirsValues) {
  struct Case {
    const char* value;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {nullptr, std::nullopt},
      {"", std::nullopt},
      {"/home/ann", std::nullopt},  // set to $HOME: disabled
      {"/home/ann/", std::nullopt},
      {"/home/ann/Documents", fs::path("/home/ann/Documents")},
      {"/srv/shared/Downloads", fs::path("/srv/shared/Downloads")},
  };
  for (const Case& c : cases) {
    // The message maps null to a printable word because streaming a null C string is not allowed.
    EXPECT_EQ(user_special_folder(c.value, "/home/ann"), c.expected) << (c.value ? c.value : "(null)");
  }
}

// Reports on stderr and returns the result because the parent test sees only the child's exit code
// and output. Callers combine results with &=, which does not short-circuit, so one mismatch does
// not hide the next.
bool check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "mismatch: %s\n", what);
  return ok;
}

// glib reads the XDG variables once per process, so the real lookups run in a fresh one.
TEST(KnownFolders, FollowTheXdgEnvironment) {
  // The threadsafe style starts the test binary again and runs this test from its top in the
  // child, so the folder setup below happens twice and must tolerate what already exists.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path root = fs::path(::testing::TempDir()) / "pommeray-known-folders";
  fs::create_directories(root / "home" / "Papers");
  fs::create_directories(root / "config");
  // Documents points below home and is expected back as a path; download is home itself with a
  // trailing slash, which counts as disabled, so no folder is expected.
  testing_support::write_text(root / "config" / "user-dirs.dirs",
                              "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_DOWNLOAD_DIR=\"$HOME/\"\n");
  ::setenv("HOME", (root / "home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);

  EXPECT_EXIT(
      {
        bool ok = check(roaming_app_data_folder("com.pommeray.desktop") == root / "config" / "com.pommeray.desktop",
                        "roaming");
        ok &= check(local_app_data_folder("com.pommeray.desktop.dev") == root / "data" / "com.pommeray.desktop.dev",
                    "local");
        ok &= check(documents_folder() == root / "home" / "Papers", "documents");
        ok &= check(!downloads_folder().has_value(), "downloads");
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pommeray::platform
