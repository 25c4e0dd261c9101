// A file-sized block goes back to the system once freed. Run as a program of its own, with the
// setting taken first thing in main() as the program takes it: in a test binary, the test
// framework's own start leaves freed blocks in the arena that a file-sized one could be carved
// from, mapped or not.
#include "base/memory.h"

#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/engine_environment.h"

namespace {

int failures = 0;

void expect(bool holds, std::string_view what, std::size_t bytes) {
  if (holds) return;
  std::fprintf(stderr, "FAILED: %.*s (%zu bytes)\n", static_cast<int>(what.size()), what.data(), bytes);
  ++failures;
}

// A block the compiler cannot leave out.
void* grab(std::size_t bytes) {
  void* block = std::malloc(bytes);
  std::memset(block, 1, bytes);
  asm volatile("" : : "r"(block) : "memory");
  return block;
}

}  // namespace

int main() {
  unsetenv("GLIBC_TUNABLES");
  pommeray::base::give_large_blocks_back();
  // By itself glibc would now carve blocks below 8 MiB from an arena and keep them there.
  std::free(grab(8 << 20));
  const std::size_t mapped = mallinfo2().hblkhd;
  for (const std::size_t bytes : {std::size_t{4} << 20, std::size_t{300} << 10}) {
    void* block = grab(bytes);
    expect(mallinfo2().hblkhd >= mapped + bytes, "the block is mapped on its own", bytes);
    std::free(block);
    expect(mallinfo2().hblkhd == mapped, "the freed block is unmapped", bytes);
  }
  // The web and network processes inherit the same setting; the user had none.
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  expect(tunables && std::string_view(tunables) == "glibc.malloc.mmap_threshold=262144",
         "the engine's processes get the threshold", 0);
  const auto changed = pommeray::base::variables_changed_for_engine();
  expect(changed.size() == 1 && changed[0].name == "GLIBC_TUNABLES" && !changed[0].value,
         "the user's own programs get the variable they had: none", 0);
  if (failures == 0) std::puts("passed");
  return failures == 0 ? 0 : 1;
}
