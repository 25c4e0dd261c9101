#pragma once
// Remembering each window's size, position, maximized and full-screen state across runs, in
// .window-state.json. Visibility and decorations are neither recorded nor restored.
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace pommeray::platform {

inline constexpr const char* kWindowStateFileName = ".window-state.json";

struct WindowState {
  int width = 0;   // logical pixels, the size when neither maximized nor full screen
  int height = 0;
  std::optional<std::pair<int, int>> position;  // x, y; only where the display server gives one
  bool maximized = false;
  bool fullscreen = false;

  bool operator==(const WindowState&) const = default;
};

// Keyed by window label ("main", "quarro").
using WindowStates = std::map<std::string, WindowState>;

// {roaming app data}/{identifier}/.window-state.json
std::filesystem::path window_state_file(std::string_view identifier);

// The file's text; none when it is not a JSON object of valid entries (why says what is wrong).
std::optional<WindowStates> parse_window_states(std::string_view text, std::string* why = nullptr);
std::string serialize_window_states(const WindowStates& states);

// Missing or unreadable file: nothing. Malformed file: nothing, and one "[window]" line on stderr.
WindowStates load_window_states(const std::filesystem::path& file);
[[nodiscard]] std::error_code save_window_states(const std::filesystem::path& file, const WindowStates& states);

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// What to apply before a window is first shown: the saved size no smaller than the minimum,
// and the saved position only when the window would then overlap one of the monitors.
WindowState state_to_restore(const WindowState& saved, int min_width, int min_height,
                             const std::vector<ScreenRect>& monitors);

// What a window reports, turned into what is saved. Sizes reported while the window is
// maximized or full screen are never taken as its normal size.
class WindowStateRecorder {
 public:
  explicit WindowStateRecorder(WindowState initial);

  void geometry_changed(int width, int height, std::optional<std::pair<int, int>> position);
  void state_changed(bool maximized, bool fullscreen);

  // The state to save now.
  WindowState settle();

 private:
  WindowState state_;
  std::optional<WindowState> pending_;  // last reported geometry, not yet taken
};

// Restores the state saved for label in file (if any) and records the window's changes from
// then on: the state is taken 500 ms after the last change, when the window is hidden or
// destroyed, and by flush_window_states, and written on a worker in the order taken. Call on
// the main thread, before the window is first shown. The minimum size is the one set with
// gtk_widget_set_size_request.
void track_window(GtkWindow* window, const std::string& label, const std::filesystem::path& file);

// Takes every tracked window's state now (at exit) and queues its write. Main thread. Called
// inside the main loop it never waits; called once the loop has ended (or outside it), it
// returns when every write taken so far is on disk.
void flush_window_states();

#ifdef POMMERAY_TEST_HOOKS
// Tests only: what writes the file's text in place of write_file_atomically (empty: that one
// again), for the writes taken after this call. It runs on the writing worker.
using WindowStateWriter = std::function<std::error_code(const std::filesystem::path&, std::string_view)>;
void set_window_state_writer(WindowStateWriter writer);
#endif

}  // namespace pommeray::platform
