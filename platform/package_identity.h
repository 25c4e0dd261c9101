#pragma once
// Whether the process runs as a packaged application (a Flatpak sandbox) and the package's
// application id, which stands where Windows has the AppUserModelID.
#include <filesystem>
#include <optional>
#include <string>

namespace pommeray::platform {

// Every Flatpak sandbox has this file; FLATPAK_ID is set inside one as well.
inline constexpr const char* kFlatpakInfoFile = "/.flatpak-info";

// True when the process has package identity. Decided by the first caller, on any thread,
// then fixed for the life of the process.
bool is_packaged();

// The package's application id, or none. Read again on every call.
std::optional<std::string> app_user_model_id();

// The decisions behind the two, given the sandbox's info file and FLATPAK_ID (null when unset).
bool packaged_by(const std::filesystem::path& info_file, const char* flatpak_id);
std::optional<std::string> package_app_id(const std::filesystem::path& info_file, const char* flatpak_id);

}  // namespace pommeray::platform
