/*
 * Checks how the allocation threshold for the engine's processes is merged into the user's
 * GLIBC_TUNABLES, first as a plain string function, then through the process environment.
 */
#include "base/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/engine_environment.h"

namespace pommeray::base {
namespace {

TEST(LargeBlocks, TheEnginesTunablesKeepTheUsersAndTheirOwnThreshold) {
  // Left is what the user has set, right the value to set for the engine; nullopt on the right
  // means no change. The `mmap_threshold_max` row needs whole names compared, as a prefix match
  // would take it for the threshold.
  const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
      {std::nullopt, "glibc.malloc.mmap_threshold=262144"},
      {"", "glibc.malloc.mmap_threshold=262144"},
      {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.mmap_threshold=262144"},
      {"glibc.malloc.mmap_threshold_max=9", "glibc.malloc.mmap_threshold_max=9:glibc.malloc.mmap_threshold=262144"},
      // The user's own threshold stands.
      {"glibc.malloc.mmap_threshold=1048576", std::nullopt},
      {"glibc.malloc.arena_max=2:glibc.malloc.mmap_threshold=4096", std::nullopt},
  };
  for (const auto& [user, engine] : cases) {
    EXPECT_EQ(tunables_with_threshold(user), engine) << user.value_or("(none)");
  }
}

TEST(LargeBlocks, AThresholdTheUserSetIsLeftAsItIs) {
  // The variable stays set for the rest of the process, so tests run later see it.
  setenv("GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=1048576", 1);
  give_large_blocks_back();
  EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.mmap_threshold=1048576");
  EXPECT_TRUE(variables_changed_for_engine().empty());
}

}  // namespace
}  // namespace pommeray::base
