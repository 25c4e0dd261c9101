#include "base/memory.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pommeray::base {
namespace {

// A block the compiler cannot leave out.
void* grab(std::size_t bytes) {
  void* block = std::malloc(bytes);
  std::memset(block, 1, bytes);
  asm volatile("" : : "r"(block) : "memory");
  return block;
}

TEST(LargeBlocks, AFileSizedBlockGoesBackToTheSystemEvenAfterALargerOneWasFreed) {
  unsetenv("GLIBC_TUNABLES");
  give_large_blocks_back();
  // By itself glibc would now carve blocks below 8 MiB from an arena and keep them there.
  std::free(grab(8 << 20));
  const std::size_t mapped = mallinfo2().hblkhd;
  for (const std::size_t bytes : {std::size_t{4} << 20, std::size_t{300} << 10}) {
    void* block = grab(bytes);
    EXPECT_GE(mallinfo2().hblkhd, mapped + bytes) << bytes;
    std::free(block);
    EXPECT_EQ(mallinfo2().hblkhd, mapped) << bytes;
  }
  // The web and network processes inherit the same setting; the user had none.
  EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.mmap_threshold=262144");
  const auto changed = variable_changed_for_engine();
  ASSERT_TRUE(changed.has_value());
  EXPECT_EQ(changed->name, "GLIBC_TUNABLES");
  EXPECT_EQ(changed->value, std::nullopt);
}

TEST(LargeBlocks, TheEnginesTunablesKeepTheUsersAndTheirOwnThreshold) {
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
  setenv("GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=1048576", 1);
  give_large_blocks_back();
  EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.mmap_threshold=1048576");
  EXPECT_EQ(variable_changed_for_engine().has_value(), false);
}

}  // namespace
}  // namespace pommeray::base
