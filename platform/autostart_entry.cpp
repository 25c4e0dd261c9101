/*
 * Reads, creates, edits and removes a desktop entry by way of GLib's GKeyFile. Both saving
 * functions end in write_key_file and so in an atomic replacement, so a reader meets the old entry
 * or the new one. Functions that change the file return an empty optional for success and a text
 * for failure. Nothing is kept between calls: each one loads or builds its own KeyFile and drops
 * it on return.
 */
#include "platform/autostart_entry.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/atomic_file.h"

namespace pommeray::platform {
namespace {

constexpr const char* kGroup = G_KEY_FILE_DESKTOP_GROUP;

// Frees the GKeyFile on every way out of a function. Copying is deleted because two owners would
// free the same pointer.
struct KeyFile {
  KeyFile() : keys(g_key_file_new()) {}
  ~KeyFile() { g_key_file_free(keys); }
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;
  GKeyFile* keys;
};

// Consumes error: the message is copied before the free, and the caller must not use the pointer
// afterwards. A null error still gives a text.
std::string take_error(GError* error) {
  std::string text = error != nullptr && error->message != nullptr ? error->message : "unknown error";
  if (error != nullptr) g_error_free(error);
  return text;
}

std::optional<std::string> write_key_file(const std::filesystem::path& file, GKeyFile* keys) {
  gsize length = 0;
  gchar* data = g_key_file_to_data(keys, &length, nullptr);
  // The view only borrows data, so the buffer is freed after the write and not before.
  const std::error_code error = write_file_atomically(file, std::string_view(data, length));
  g_free(data);
  if (error) return error.message();
  return std::nullopt;
}

// A key that is missing or not a boolean gives false whichever value is asked for. So an entry
// without X-GNOME-Autostart-enabled does not count as switched off.
bool flag_is(GKeyFile* keys, const char* key, bool value) {
  GError* error = nullptr;
  const gboolean read = g_key_file_get_boolean(keys, kGroup, key, &error);
  if (error != nullptr) {
    g_error_free(error);
    return false;
  }
  return (read != FALSE) == value;
}

}  // namespace

std::filesystem::path autostart_entry_file_under(const std::filesystem::path& config_folder,
                                                 std::string_view identifier) {
  // The suffix is appended as text because replace_extension would eat the end of a dotted
  // identifier: org.example.App would become org.example.desktop.
  return config_folder / "autostart" / (std::string(identifier) + ".desktop");
}

std::filesystem::path autostart_entry_file(std::string_view identifier) {
  return autostart_entry_file_under(g_get_user_config_dir(), identifier);
}

// For example /opt/a$b 50% becomes "/opt/a\$b 50%%": the dollar gets a backslash, the percent sign
// is doubled, and the blank needs only the surrounding quotes.
std::string quote_exec_argument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    switch (c) {
      case '"':
      case '`':
      case '$':
      case '\\':
        quoted += '\\';
        quoted += c;
        break;
      case '%':
        quoted += "%%";
        break;
      default:
        quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

std::string autostart_exec(std::string_view program) {
  return quote_exec_argument(program) + " " + kAutostartArgument;
}

std::string unquoted_autostart_exec(std::string_view program) {
  return std::string(program) + " " + kAutostartArgument;
}

std::variant<AutostartEntry, std::string> read_autostart_entry(const std::filesystem::path& file) {
  AutostartEntry entry;
  gchar* data = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(file.c_str(), &data, &length, &error)) {
    if (g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
      g_error_free(error);
      return entry;
    }
    return take_error(error);
  }
  KeyFile parsed;
  // The key file keeps its own copies of what it parses, so data can be freed straight away. A
  // failed load is not an error text here; the entry goes back with parses false.
  const gboolean loaded = g_key_file_load_from_data(parsed.keys, data, length, G_KEY_FILE_NONE, nullptr);
  g_free(data);
  if (!loaded || !g_key_file_has_group(parsed.keys, kGroup)) return entry;
  entry.parses = true;
  // Without an Exec key GLib returns null and exec stays empty, so on() is false although the
  // entry parses.
  if (gchar* exec = g_key_file_get_string(parsed.keys, kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr)) {
    entry.exec = exec;
    g_free(exec);
  }
  entry.disabled = flag_is(parsed.keys, G_KEY_FILE_DESKTOP_KEY_HIDDEN, true) ||
                   flag_is(parsed.keys, "X-GNOME-Autostart-enabled", false);
  return entry;
}

std::optional<std::string> write_autostart_entry(const std::filesystem::path& file, std::string_view program,
                                                 std::string_view name, std::string_view icon) {
  // A desktop entry's values are UTF-8 without control characters.
  bool control = false;
  // The cast matters where char is signed: the bytes of a UTF-8 letter such as 0xC3 would be
  // negative and pass for control characters.
  for (const char c : program) control = control || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  if (control || !g_utf8_validate_len(program.data(), program.size(), nullptr)) {
    return "the program's path " + std::string(program) + " cannot be written into a desktop entry";
  }
  KeyFile keys;
  g_key_file_set_string(keys.keys, kGroup, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
  g_key_file_set_string(keys.keys, kGroup, G_KEY_FILE_DESKTOP_KEY_NAME, std::string(name).c_str());
  // Two layers of escaping meet here: a dollar in the path is \$ in the Exec value, and GLib
  // doubles that backslash, so the file holds \\$.
  g_key_file_set_string(keys.keys, kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, autostart_exec(program).c_str());
  g_key_file_set_string(keys.keys, kGroup, G_KEY_FILE_DESKTOP_KEY_ICON, std::string(icon).c_str());
  return write_key_file(file, keys.keys);
}

std::optional<std::string> replace_autostart_exec(const std::filesystem::path& file, std::string_view exec) {
  KeyFile keys;
  GError* error = nullptr;
  // Without these flags loading would drop comments and the translations for other locales, and
  // the write below would then lose them from the file.
  const auto flags = static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);
  if (!g_key_file_load_from_file(keys.keys, file.c_str(), flags, &error)) return take_error(error);
  if (!g_key_file_has_group(keys.keys, kGroup)) return "the entry has no [Desktop Entry] group";
  // exec goes in as a finished Exec value; quoting the program is up to the caller, for example
  // with autostart_exec.
  g_key_file_set_string(keys.keys, kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, std::string(exec).c_str());
  return write_key_file(file, keys.keys);
}

std::optional<std::string> remove_autostart_entry(const std::filesystem::path& file) {
  if (::unlink(file.c_str()) != 0) return std::generic_category().message(errno);
  return std::nullopt;
}

std::optional<std::string> running_program() {
  gchar* target = g_file_read_link("/proc/self/exe", nullptr);
  if (target == nullptr) return std::nullopt;
  std::string path = target;
  g_free(target);
  return path;
}

}  // namespace pommeray::platform
