/*
 * Reads, normalises and saves the settings record, keeping the file and the copy in memory in
 * step. Loading passes the file's text through the JSON reader, read_settings and
 * normalise_settings, and falls back to the defaults. A save takes save_lock, merges with the
 * record in force, writes the file, then changes memory, then wakes the loops, so a failed write
 * leaves memory as it was. The close path goes the other way, memory first and the file later on
 * its own sequence, under the same lock.
 */
#include "app/settings.h"

#include <glib.h>

#include <mutex>
#include <utility>

#include "app/args.h"
#include "app/dispatch.h"
#include "app/state.h"
#include "base/log.h"
#include "base/strict_json.h"
#include "base/tasks.h"
#include "base/utf8.h"
#include "platform/app_handle.h"
#include "platform/atomic_file.h"
#include "platform/known_folders.h"

namespace pommeray::app {
namespace {

// ---- reading

constexpr std::size_t kFieldCount = 9;
// Array records are read by position, so this order is part of the format: moving a key would put
// old values into other fields. Each index must match its case in read_field, and to_json writes
// the same order.
constexpr const char* kKeys[kFieldCount] = {
    "keepRunningInTray", "startMinimised", "notificationsEnabled", "checkIntervalMinutes", "closeToTrayExplained",
    "scanFolder",        "watchEnabled",   "lockAfterMinutes",     "quarroEnabled",
};

TypeMismatch about(std::string_view key, const TypeMismatch& e) {
  return TypeMismatch("`" + std::string(key) + "`: " + e.what());
}

bool read_flag(const Json& value) {
  if (!value.is_boolean()) throw invalid_type(value, "a boolean");
  return value.get<bool>();
}

// Sets no upper limit; normalise_settings clamps later. 5 passes, -3 is refused for its value and
// 5.0 for its type, since the JSON reader holds it as a floating-point number.
std::uint64_t read_minutes(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (n >= 0) return static_cast<std::uint64_t>(n);
    throw TypeMismatch("invalid value: " + describe_value(value) + ", expected a whole number of minutes, 0 or more");
  }
  throw invalid_type(value, "a whole number of minutes, 0 or more");
}

std::optional<std::string> read_folder(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) throw invalid_type(value, "a string or null");
  return value.get<std::string>();
}

// Sets the field at the given position of the key order.
void read_field(Settings& out, std::size_t field, const Json& value) {
  try {
    switch (field) {
      case 0: out.keepRunningInTray = read_flag(value); break;
      case 1: out.startMinimised = read_flag(value); break;
      case 2: out.notificationsEnabled = read_flag(value); break;
      case 3: out.checkIntervalMinutes = read_minutes(value); break;
      case 4: out.closeToTrayExplained = read_flag(value); break;
      case 5: out.scanFolder = read_folder(value); break;
      case 6: out.watchEnabled = read_flag(value); break;
      case 7: out.lockAfterMinutes = read_minutes(value); break;
      case 8: out.quarroEnabled = read_flag(value); break;
      default: break;
    }
  } catch (const TypeMismatch& e) {
    throw about(kKeys[field], e);
  }
}

// ---- writing

std::mutex g_writer_mutex;
SettingsWriter g_writer;  // none: the atomic file writer

std::error_code write_settings_file(const std::filesystem::path& path, std::string_view text) {
  SettingsWriter writer;
  {
    std::lock_guard lock(g_writer_mutex);
    writer = g_writer;
  }
  return writer ? writer(path, text) : platform::write_file_atomically(path, text);
}

// Two saves never interleave, nor a save and the close path's record.
std::mutex& save_lock() {
  static std::mutex lock;
  return lock;
}

// The close path's saves, in order, off the main thread.
base::Sequence& close_path_sequence() {
  // Never deleted, so no destructor runs at exit while a posted save may still be using it.
  static auto* sequence = new base::Sequence(base::blocking_pool(), "settings");
  return *sequence;
}

// Compares normalised records, so asking to watch without a folder is no change if watching was
// already off. state.alerts is woken by each successful save, even one that changes nothing; the
// watcher and the queue only when the folder or the watch switch differs.
void wake_after_save(AppState& state, const Settings& old, const Settings& saved) {
  if (saved.quarroEnabled != old.quarroEnabled) state.quarro.wake.signal();
  state.alerts.wake.signal();
  if (saved.scanFolder != old.scanFolder || saved.watchEnabled != old.watchEnabled) {
    state.watcher.wake.signal();
    state.queue.wake.signal();
  }
}

}  // namespace

// An interval of 0 becomes 1 and 2000 becomes 1440; a lock time of 600 becomes 480, but 0 stays 0.
// The folder is settled before watching: three spaces trim to nothing, the folder becomes none,
// and watching is then turned off.
Settings normalise_settings(Settings settings) {
  if (settings.checkIntervalMinutes < kMinIntervalMinutes) settings.checkIntervalMinutes = kMinIntervalMinutes;
  if (settings.checkIntervalMinutes > kMaxIntervalMinutes) settings.checkIntervalMinutes = kMaxIntervalMinutes;
  if (settings.lockAfterMinutes > kMaxLockAfterMinutes) settings.lockAfterMinutes = kMaxLockAfterMinutes;
  if (settings.scanFolder) {
    std::string trimmed(base::trim_space(*settings.scanFolder));
    if (trimmed.empty()) {
      settings.scanFolder.reset();
    } else {
      settings.scanFolder = std::move(trimmed);
    }
  }
  if (!settings.scanFolder) settings.watchEnabled = false;
  return settings;
}

// One bad value throws and the whole record is given up, not just that field. The array [false,
// true] sets the first two fields and leaves the other seven at their defaults.
Settings read_settings(const Json& value) {
  Settings out;
  if (value.is_object()) {
    for (const auto& [key, field_value] : value.items()) {
      for (std::size_t field = 0; field < kFieldCount; ++field) {
        if (key == kKeys[field]) read_field(out, field, field_value);
      }
    }
    return out;
  }
  if (value.is_array()) {
    if (value.size() > kFieldCount) {
      throw TypeMismatch("invalid length " + std::to_string(value.size()) + ", expected at most 9 elements");
    }
    for (std::size_t field = 0; field < value.size(); ++field) read_field(out, field, value[field]);
    return out;
  }
  throw invalid_type(value, "the desktop settings as an object or an array");
}

Json to_json(const Settings& settings) {
  Json out = Json::object();
  out["keepRunningInTray"] = settings.keepRunningInTray;
  out["startMinimised"] = settings.startMinimised;
  out["notificationsEnabled"] = settings.notificationsEnabled;
  out["checkIntervalMinutes"] = settings.checkIntervalMinutes;
  out["closeToTrayExplained"] = settings.closeToTrayExplained;
  out["scanFolder"] = settings.scanFolder ? Json(*settings.scanFolder) : Json(nullptr);
  out["watchEnabled"] = settings.watchEnabled;
  out["lockAfterMinutes"] = settings.lockAfterMinutes;
  out["quarroEnabled"] = settings.quarroEnabled;
  return out;
}

std::string settings_file_text(const Settings& settings) {
  // The strict handler throws on text that is not UTF-8; save_settings catches that before it
  // touches the file.
  return to_json(settings).dump(2, ' ', false, Json::error_handler_t::strict);
}

std::variant<std::filesystem::path, std::string> settings_path(const platform::AppHandle& app) {
  auto folder = platform::find_roaming_app_data_folder(app.identifier());
  if (auto* reason = std::get_if<std::string>(&folder)) {
    return "This machine has no config folder to save into: " + *reason;
  }
  return std::get<std::filesystem::path>(folder) / kSettingsFileName;
}

Settings load_settings(const platform::AppHandle& app) {
  const auto found = settings_path(app);
  if (std::holds_alternative<std::string>(found)) return Settings{};
  const auto& path = std::get<std::filesystem::path>(found);
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return Settings{};
  const std::string text(contents, length);
  g_free(contents);
  // GLib refuses NUL bytes here as well as bad UTF-8. Like a missing file, this gives the defaults
  // without a log line; faults found further down are logged.
  if (!g_utf8_validate_len(text.data(), text.size(), nullptr)) return Settings{};

  auto reading = base::read_json_reporting(text, {base::kDefaultJsonDepth, true});
  std::string fault = reading.fault;
  if (reading.document) {
    try {
      return normalise_settings(read_settings(*reading.document));
    } catch (const TypeMismatch& e) {
      fault = e.what();
    }
  }
  base::log_line("[settings] " + path.string() + " could not be read, using the defaults: " + fault);
  return Settings{};
}

std::optional<std::string> save_settings(const platform::AppHandle& app, const Settings& settings) {
  const auto found = settings_path(app);
  if (const auto* sentence = std::get_if<std::string>(&found)) return *sentence;
  const auto& path = std::get<std::filesystem::path>(found);
  std::string text;
  try {
    text = settings_file_text(settings);
  } catch (const std::exception& e) {
    return "Could not write the settings out: " + std::string(e.what());
  }
  if (const auto error = write_settings_file(path, text)) {
    std::error_code ignored;
    // Both sentences carry the write's own error; the folder check only picks the wording, and a
    // check that itself fails counts as no folder.
    if (!std::filesystem::is_directory(path.parent_path(), ignored)) {
      return "Could not create " + path.parent_path().string() + ": " + error.message();
    }
    return "Could not save " + path.string() + ": " + error.message();
  }
  return std::nullopt;
}

std::variant<Settings, std::string> save_desktop_settings(platform::AppHandle& app, AppState& state,
                                                          Settings requested) {
  std::lock_guard lock(save_lock());
  // Checked with the save lock held, so a save that had to wait for another one goes by the locked
  // flag as it is when its turn comes.
  if (state.lock.locked.load()) return std::string(kLockedRefusal);
  const Settings old = get_settings(state);
  // Once explained stays explained: a page that took its copy before the explanation sends false,
  // and this keeps true.
  requested.closeToTrayExplained = requested.closeToTrayExplained || old.closeToTrayExplained;
  Settings saved = normalise_settings(std::move(requested));
  if (auto error = save_settings(app, saved)) return std::move(*error);
  set_settings(state, saved);
  wake_after_save(state, old, saved);
  return saved;
}

void record_close_to_tray_explained(platform::AppHandle& app, AppState& state) {
  // At once, so that the next close does not explain again.
  (void)state.settings.with([](Settings& settings) { settings.closeToTrayExplained = true; });
  // The job holds only references, so app and state must outlive it; flush_close_path_saves waits
  // for it.
  close_path_sequence().post([&app, &state] {
    std::lock_guard lock(save_lock());
    // What is in force now, a save that just ended included; a broken record is never saved
    // over the file.
    auto current = state.settings.read();
    if (!current) return;
    // Set again because a save that read the old record before the change above may have put false
    // back since.
    current->closeToTrayExplained = true;
    set_settings(state, *current);
    if (auto error = save_settings(app, *current)) base::log_line("[window] " + *error);
  });
}

void flush_close_path_saves() { close_path_sequence().flush(); }

// The earlier writer is kept for the destructor to put back, so nested objects must end in reverse
// order.
ScopedSettingsWriter::ScopedSettingsWriter(SettingsWriter writer) {
  std::lock_guard lock(g_writer_mutex);
  previous_ = std::exchange(g_writer, std::move(writer));
}

ScopedSettingsWriter::~ScopedSettingsWriter() {
  std::lock_guard lock(g_writer_mutex);
  g_writer = std::move(previous_);
}

}  // namespace pommeray::app
