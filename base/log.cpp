/*
 * Writes each line with its newline in one call under a lock, so lines logged by several threads
 * do not mix.
 */
#include "base/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace pommeray::base {

void log_line(std::string_view line) {
  static std::mutex mutex;
  std::string whole(line);
  whole.push_back('\n');
  std::lock_guard lock(mutex);
  std::fwrite(whole.data(), 1, whole.size(), stderr);
  std::fflush(stderr);
}

}  // namespace pommeray::base
