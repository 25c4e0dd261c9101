// The user's own programs that the program starts keep the environment the user gave it; only
// the engine's processes get the heap setting and the painting on the CPU.
#include "platform/outside_programs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "base/memory.h"
#include "platform/gpu_rendering.h"
#include "platform/program_launcher.h"

namespace pommeray::platform {
namespace {

// Gives a missing variable a visible text, which tells it apart from an empty one and avoids
// making a string from null.
std::string environment_entry(gchar** environment, const char* name) {
  const gchar* value = g_environ_getenv(environment, name);
  return value ? value : "(unset)";
}

TEST(OutsidePrograms, GetTheUsersEnvironmentWithoutWhatTheEngineWasGiven) {
  // The user's value has to be there first, since the engine's setting is appended to it after a
  // colon and has to be taken off again without losing it.
  setenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=4", 1);
  unsetenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING");
  base::give_large_blocks_back();
  paint_on_cpu();
  // If the engine's settings were not in place, finding them absent below would prove nothing, so
  // the test stops here.
  ASSERT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.arena_max=4:glibc.malloc.mmap_threshold=262144");
  ASSERT_STREQ(std::getenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING"), "1");

  gchar** spawned = outside_environment();
  EXPECT_EQ(environment_entry(spawned, "GLIBC_TUNABLES"), "glibc.malloc.arena_max=4");
  EXPECT_EQ(environment_entry(spawned, "WEBKIT_SKIA_ENABLE_CPU_RENDERING"), "(unset)");
  g_strfreev(spawned);

  GAppLaunchContext* context = outside_launch_context();
  gchar** launched = g_app_launch_context_get_environment(context);
  EXPECT_EQ(environment_entry(launched, "GLIBC_TUNABLES"), "glibc.malloc.arena_max=4");
  EXPECT_EQ(environment_entry(launched, "WEBKIT_SKIA_ENABLE_CPU_RENDERING"), "(unset)");
  g_strfreev(launched);
  g_object_unref(context);

  // A program started by name sees the user's value.
  const auto seen = std::filesystem::temp_directory_path() / ("pommeray-outside-env-" + std::to_string(getpid()));
  // A file left by an earlier process with the same number would end the wait below with old
  // content.
  std::filesystem::remove(seen);
  // The path after the script becomes $0 in sh. The script writes to a .part file and renames it,
  // so once the final name exists its content is complete.
  ASSERT_EQ(start_program("sh", {"-c", "printf %s \"$GLIBC_TUNABLES\" > \"$0.part\" && mv \"$0.part\" \"$0\"",
                                 seen.string()}),
            std::nullopt);
  // start_program can return before the shell has finished, so the file is polled for up to ten
  // seconds.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(seen) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream file(seen);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "glibc.malloc.arena_max=4");
  std::filesystem::remove(seen);
}

}  // namespace
}  // namespace pommeray::platform
