#include "platform/package_identity.h"

#include <glib.h>

#include <cstdlib>
#include <system_error>

namespace pommeray::platform {

bool packaged_by(const std::filesystem::path& info_file, const char* flatpak_id) {
  std::error_code error;
  if (std::filesystem::exists(info_file, error)) return true;
  return flatpak_id != nullptr && *flatpak_id != '\0';
}

std::optional<std::string> package_app_id(const std::filesystem::path& info_file, const char* flatpak_id) {
  // The sandbox's own file names the application; the variable is only a fallback.
  GKeyFile* keys = g_key_file_new();
  std::optional<std::string> id;
  if (g_key_file_load_from_file(keys, info_file.c_str(), G_KEY_FILE_NONE, nullptr)) {
    if (gchar* name = g_key_file_get_string(keys, "Application", "name", nullptr)) {
      if (*name != '\0') id = name;
      g_free(name);
    }
  }
  g_key_file_free(keys);
  if (!id && flatpak_id != nullptr && *flatpak_id != '\0') id = flatpak_id;
  return id;
}

bool is_packaged() {
  // A function-local static: concurrent first callers wait for the one computation.
  static const bool packaged = packaged_by(kFlatpakInfoFile, std::getenv("FLATPAK_ID"));
  return packaged;
}

std::optional<std::string> app_user_model_id() { return package_app_id(kFlatpakInfoFile, std::getenv("FLATPAK_ID")); }

}  // namespace pommeray::platform
