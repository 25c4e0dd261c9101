#pragma once
// Whether the web runtime the windows need is installed and new enough.
#include <optional>
#include <string>

namespace pommeray::platform {

inline constexpr unsigned kMinimumRuntimeMajor = 2;
inline constexpr unsigned kMinimumRuntimeMinor = 40;

// The running WebKitGTK's version ("2.50.6"), or none when it is older than 2.40. Test builds
// report none when POMMERAY_TEST_RUNTIME is "missing".
std::optional<std::string> installed_runtime_version();

// The version text when major.minor.micro is at least 2.40, else none.
std::optional<std::string> supported_runtime_version(unsigned major, unsigned minor, unsigned micro);

}  // namespace pommeray::platform
