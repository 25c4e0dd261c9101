#pragma once
// The desktop settings: the record every subsystem reads a copy of, its file
// desktop-settings.json in the roaming application data folder, the reading rules shared by
// the file and the save command's argument, and saving.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "base/json.h"

namespace pommeray::platform {
class AppHandle;
}

namespace pommeray::app {

struct AppState;

struct Settings {
  bool keepRunningInTray = true;
  bool startMinimised = true;
  bool notificationsEnabled = true;
  std::uint64_t checkIntervalMinutes = 5;
  bool closeToTrayExplained = false;
  std::optional<std::string> scanFolder;
  bool watchEnabled = false;
  std::uint64_t lockAfterMinutes = 15;
  bool quarroEnabled = false;

  bool operator==(const Settings&) const = default;
};

inline constexpr std::uint64_t kMinIntervalMinutes = 1;
inline constexpr std::uint64_t kMaxIntervalMinutes = 1440;
inline constexpr std::uint64_t kMaxLockAfterMinutes = 480;
inline constexpr const char* kSettingsFileName = "desktop-settings.json";

// Interval 0 → 1, at most 1440; lock after at most 480; the scan folder trimmed of Unicode
// white space, a blank one none, and no watching without a folder.
Settings normalise_settings(Settings settings);

// A record from an object (keys matched exactly, unknown ones skipped, missing ones their
// defaults) or an array (by position, at most nine). Throws TypeMismatch (app/args.h) naming
// what is wrong. A key given twice is the JSON reader's to refuse, before this.
Settings read_settings(const Json& value);

// The file's text: the nine keys in order, two-space indentation, no line break at the end.
// Throws when the record cannot be written as JSON (a scan folder that is not UTF-8).
std::string settings_file_text(const Settings& settings);

// The record as an object, for the settings view.
Json to_json(const Settings& settings);

// The settings file's path, or "This machine has no config folder to save into: {e}".
std::variant<std::filesystem::path, std::string> settings_path(const platform::AppHandle& app);

// The file's record, normalised; the defaults when there is no readable UTF-8 file, and
// also, logged "[settings] {path} could not be read, using the defaults: {e}", when its
// content is not a settings record. Never writes the file.
Settings load_settings(const platform::AppHandle& app);

// Writes the record as it is (callers normalise first), replacing the file atomically; none,
// or "Could not create {folder}: {e}", "Could not write the settings out: {e}" or
// "Could not save {path}: {e}". Waits for the disk: never on the main thread.
std::optional<std::string> save_settings(const platform::AppHandle& app, const Settings& settings);

// The body of save_desktop_settings up to its wake-ups, under the process-wide save lock:
// refused while locked, else the settings now in force, or the save's sentence with nothing
// changed and nothing woken. Task pool.
std::variant<Settings, std::string> save_desktop_settings(platform::AppHandle& app, AppState& state,
                                                          Settings requested);

// For the close path: turns closeToTrayExplained on in memory at once and has the file say
// so, on the blocking pool under the same save lock, so that neither this nor a concurrent
// save loses the other's change. No wake-ups. A failed save is logged "[window] {e}". Any
// thread; never waits.
void record_close_to_tray_explained(platform::AppHandle& app, AppState& state);
// Waits until the close path's saves posted so far have run (tests, and at exit).
void flush_close_path_saves();

// For tests: puts a writer in place of the atomic file writer for the life of this object.
using SettingsWriter = std::function<std::error_code(const std::filesystem::path&, std::string_view)>;
class ScopedSettingsWriter {
 public:
  explicit ScopedSettingsWriter(SettingsWriter writer);
  ~ScopedSettingsWriter();
  ScopedSettingsWriter(const ScopedSettingsWriter&) = delete;
  ScopedSettingsWriter& operator=(const ScopedSettingsWriter&) = delete;

 private:
  SettingsWriter previous_;
};

}  // namespace pommeray::app
