/*
 * Compares the version the loaded WebKitGTK reports at run time with the minimum, and gives it
 * back as text if it passes.
 */
#include "platform/runtime_probe.h"

#include <webkit2/webkit2.h>

#include <cstdlib>
#include <cstring>

namespace pommeray::platform {

std::optional<std::string> supported_runtime_version(unsigned major, unsigned minor, unsigned micro) {
  // The minor number counts only within the minimum major: 2.39.9 is refused, 2.40.0 and 3.0.0
  // pass.
  if (major < kMinimumRuntimeMajor || (major == kMinimumRuntimeMajor && minor < kMinimumRuntimeMinor))
    return std::nullopt;
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(micro);
}

std::optional<std::string> installed_runtime_version() {
#ifdef POMMERAY_TEST_HOOKS
  if (const char* forced = std::getenv("POMMERAY_TEST_RUNTIME"); forced != nullptr && std::strcmp(forced, "missing") == 0)
    return std::nullopt;
#endif
  return supported_runtime_version(webkit_get_major_version(), webkit_get_minor_version(), webkit_get_micro_version());
}

}  // namespace pommeray::platform
