#pragma once
// How the heap treats large blocks, in this process and in the engine's processes it starts.
#include <optional>
#include <string>
#include <string_view>

namespace pommeray::base {

// Large blocks (a scanned file's bytes, their base64, a page job's JSON, a drawn page) come from
// the system and go back to it when freed. Otherwise glibc raises its threshold to the largest
// block freed so far, and later blocks of that size are carved from an arena, where the memory
// stays resident after they are freed: the program and its web process grew through the day by
// what they had once held at their busiest. This process takes the setting at once; the web and
// network processes, which glibc starts afresh, through GLIBC_TUNABLES in the environment they
// inherit (base/engine_environment.h). A threshold the user set there is left as it is, here
// too. Call first thing in main(), while the process has one thread.
void give_large_blocks_back();

// GLIBC_TUNABLES for the engine's processes given the user's value: theirs with the threshold
// added, or none when theirs already sets one.
std::optional<std::string> tunables_with_threshold(std::optional<std::string_view> user);

}  // namespace pommeray::base
