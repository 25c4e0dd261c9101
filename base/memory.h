#pragma once
// How the process's heap treats large blocks.

namespace pommeray::base {

// Large blocks (a scanned file's bytes, their base64, a page job's JSON) come from the system
// and go back to it when freed. Otherwise glibc raises its threshold to the largest block freed
// so far, and later blocks of that size are carved from the arena of whichever pool thread asked,
// where the memory stays resident after they are freed: the program grew through the day by
// what its busiest threads had once held. Call first thing in main(), before any thread starts.
void give_large_blocks_back();

}  // namespace pommeray::base
