#pragma once
// The start-at-login entry of an ordinary installation: an XDG autostart file,
// $XDG_CONFIG_HOME/autostart/{identifier}.desktop. Its Exec value stands where Windows has
// the Run value; Hidden=true or X-GNOME-Autostart-enabled=false is the user's switch that
// turns it off without removing it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pommeray::platform {

inline constexpr const char* kAutostartArgument = "--autostart";

// {config folder}/autostart/{identifier}.desktop; the first form on g_get_user_config_dir().
std::filesystem::path autostart_entry_file(std::string_view identifier);
std::filesystem::path autostart_entry_file_under(const std::filesystem::path& config_folder,
                                                 std::string_view identifier);

// One argument of an Exec value, by the Desktop Entry rules: in double quotes, with '"', '`',
// '$' and '\' escaped by a backslash and '%' doubled. (Writing the value into the file adds
// the key file's own escapes.)
std::string quote_exec_argument(std::string_view argument);

// The Exec value that starts program with "--autostart": the program quoted, then the argument.
std::string autostart_exec(std::string_view program);
// The same with the path unquoted, as entries were once written: wrong for a path with blanks.
std::string unquoted_autostart_exec(std::string_view program);

struct AutostartEntry {
  bool parses = false;              // the file is a key file with a [Desktop Entry] group
  std::optional<std::string> exec;  // its Exec value, unescaped as a string
  bool disabled = false;            // Hidden=true or X-GNOME-Autostart-enabled=false

  // The entry starts the program at login.
  bool on() const { return parses && exec.has_value() && !disabled; }
};

// The entry; one that does not parse as a desktop entry has parses false, and so has a
// missing file. The error text when the file exists but cannot be read.
std::variant<AutostartEntry, std::string> read_autostart_entry(const std::filesystem::path& file);

// Writes a fresh entry that starts program with "--autostart" (replacing the file
// atomically); none, or the error text. name and icon are the entry's Name and Icon.
std::optional<std::string> write_autostart_entry(const std::filesystem::path& file, std::string_view program,
                                                 std::string_view name, std::string_view icon);

// Replaces only the Exec value of a parseable entry, keeping every other line of it.
std::optional<std::string> replace_autostart_exec(const std::filesystem::path& file, std::string_view exec);

// Removes the entry; a missing file is an error, as for a Run value that is not there.
std::optional<std::string> remove_autostart_entry(const std::filesystem::path& file);

// The full path of the running executable, or none.
std::optional<std::string> running_program();

}  // namespace pommeray::platform
