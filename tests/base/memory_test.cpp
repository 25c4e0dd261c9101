#include "base/memory.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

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
}

}  // namespace
}  // namespace pommeray::base
