#include "base/memory.h"

#include <malloc.h>

namespace pommeray::base {

// Small enough that every file-sized buffer is mapped on its own, large enough that JSON
// values and log lines stay in the arenas.
constexpr int kLargeBlockBytes = 256 * 1024;

void give_large_blocks_back() {
  // A threshold set by hand is never raised by glibc again.
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

}  // namespace pommeray::base
