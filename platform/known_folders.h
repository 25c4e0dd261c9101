#pragma once
// The per-user folders the program keeps its files in, on the XDG base and user directories.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pommeray::platform {

// {base}/{identifier}: the application's own folder under a per-user base folder.
std::filesystem::path app_folder_under(const std::filesystem::path& base, std::string_view identifier);

// Roaming application data: g_get_user_config_dir()/{identifier} ($XDG_CONFIG_HOME, ~/.config).
// Holds desktop-settings.json, scan-queue.json and .window-state.json.
std::filesystem::path roaming_app_data_folder(std::string_view identifier);

// The same, or why there is none: the base folder is not an absolute path (XDG_CONFIG_HOME set to
// a relative one), which would put the files wherever the program happened to be started.
std::variant<std::filesystem::path, std::string> find_roaming_app_data_folder(std::string_view identifier);
std::variant<std::filesystem::path, std::string> app_folder_in(const std::filesystem::path& base,
                                                               std::string_view identifier);

// Local application data: g_get_user_data_dir()/{identifier} ($XDG_DATA_HOME, ~/.local/share).
std::filesystem::path local_app_data_folder(std::string_view identifier);

// The user's Documents and Downloads folders from user-dirs.dirs; none when not set. A folder
// set to the home folder itself counts as not set: that is how xdg-user-dirs disables one.
std::optional<std::filesystem::path> documents_folder();
std::optional<std::filesystem::path> downloads_folder();

// What a user-dirs value means, given the home folder: none for no value or the home itself.
std::optional<std::filesystem::path> user_special_folder(const char* value, const std::filesystem::path& home);

}  // namespace pommeray::platform
