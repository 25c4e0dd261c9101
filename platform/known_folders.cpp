/*
 * Joins an identifier to GLib's per-user config and data folders, and passes the Documents and
 * Downloads settings through one shared rule that can yield no folder. The checked config lookup
 * goes by way of app_folder_in, which returns a sentence in place of a path when the base is
 * relative; the unchecked lookups join straight away. Paths are only computed here, and no folder
 * is created.
 */
#include "platform/known_folders.h"

#include <glib.h>

#include <string>

namespace pommeray::platform {
namespace {

std::optional<std::filesystem::path> special(GUserDirectory which) {
  return user_special_folder(g_get_user_special_dir(which), g_get_home_dir());
}

}  // namespace

std::filesystem::path app_folder_under(const std::filesystem::path& base, std::string_view identifier) {
  // Path joining drops the base when the right side is absolute, so the identifier has to be a
  // relative name.
  return base / std::string(identifier);
}

std::filesystem::path roaming_app_data_folder(std::string_view identifier) {
  return app_folder_under(g_get_user_config_dir(), identifier);
}

std::variant<std::filesystem::path, std::string> app_folder_in(const std::filesystem::path& base,
                                                               std::string_view identifier) {
  if (!base.is_absolute()) return "its base folder \"" + base.string() + "\" is not an absolute path";
  return app_folder_under(base, identifier);
}

std::variant<std::filesystem::path, std::string> find_roaming_app_data_folder(std::string_view identifier) {
  return app_folder_in(g_get_user_config_dir(), identifier);
}

std::filesystem::path local_app_data_folder(std::string_view identifier) {
  return app_folder_under(g_get_user_data_dir(), identifier);
}

std::optional<std::filesystem::path> user_special_folder(const char* value, const std::filesystem::path& home) {
  // GLib returns null for a user folder that is not configured.
  if (value == nullptr || *value == '\0') return std::nullopt;
  // Joining an empty name gives both sides a trailing slash: with home /home/u, the value
  // /home/u/./ counts as home, while /home/u/docs is returned as it was written.
  const std::filesystem::path folder(value);
  // "$HOME" and "$HOME/" both name the home folder.
  if (!home.empty() && folder.lexically_normal() / "" == home.lexically_normal() / "") return std::nullopt;
  return folder;
}

std::optional<std::filesystem::path> documents_folder() { return special(G_USER_DIRECTORY_DOCUMENTS); }

std::optional<std::filesystem::path> downloads_folder() { return special(G_USER_DIRECTORY_DOWNLOAD); }

}  // namespace pommeray::platform
