#include "base/memory.h"

#include <malloc.h>

#include <cstdlib>

#include "base/engine_environment.h"

namespace pommeray::base {
namespace {

// Small enough that every file-sized buffer is mapped on its own, large enough that JSON
// values and log lines stay in the arenas.
constexpr int kLargeBlockBytes = 256 * 1024;
constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr std::string_view kThreshold = "glibc.malloc.mmap_threshold";

bool sets_threshold(std::string_view tunables) {
  while (!tunables.empty()) {
    const auto end = tunables.find(':');
    const std::string_view entry = tunables.substr(0, end);
    if (entry.substr(0, entry.find('=')) == kThreshold) return true;
    if (end == std::string_view::npos) break;
    tunables.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

std::optional<std::string> tunables_with_threshold(std::optional<std::string_view> user) {
  if (user && sets_threshold(*user)) return std::nullopt;
  std::string ours = std::string(kThreshold) + "=" + std::to_string(kLargeBlockBytes);
  if (!user || user->empty()) return ours;
  return std::string(*user) + ":" + ours;
}

void give_large_blocks_back() {
  const char* raw = std::getenv(kTunables);
  const std::optional<std::string> user = raw ? std::optional<std::string>(raw) : std::nullopt;
  const auto engine = tunables_with_threshold(user);
  if (!engine) {
    leave_to_user(kTunables);
    return;
  }
  // A threshold set by hand is never raised by glibc again.
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
  set_for_engine(kTunables, *engine);
}

}  // namespace pommeray::base
