/*
 * Keeps window geometry across runs as JSON text, with one StateFile in memory per path.
 * track_window applies a saved entry, then connects GTK signals that feed the window's recorder. A
 * timer, a hide, a destroy or flush_window_states settles the recorders of that file into its
 * states, serialises them and queues the text. Only that text and the shared DiskCopy go to the
 * write sequence, which skips a text equal to the one last written; everything else about tracked
 * windows stays on the main thread.
 */
#include "platform/window_state.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/json.h"
#include "base/log.h"
#include "base/strict_json.h"
#include "base/tasks.h"
#include "platform/atomic_file.h"
#include "platform/known_folders.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace pommeray::platform {
namespace {

// Bounds sizes and, in both directions, positions read from the file, which keeps sums such as x +
// width far from int overflow.
constexpr int kMaxDimension = 1 << 16;
constexpr guint kSaveDelayMs = 500;

// Reads a required integer in lo..hi; a missing key, a fraction or a value out of range gives
// false and leaves out alone. Callers pass a positive hi, which the unsigned comparison needs.
// Without that comparison 18446744073709551615 would read as -1 and pass as an x.
bool read_int(const Json& entry, const char* key, int lo, int hi, int& out) {
  const auto it = entry.find(key);
  if (it == entry.end() || !it->is_number_integer()) return false;
  // Beyond 64-bit signed range it would read as a wrapped, negative value.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) return false;
  const auto value = it->get<long long>();
  if (value < lo || value > hi) return false;
  out = static_cast<int>(value);
  return true;
}

// Unlike read_int, a missing key is fine and keeps the default in out; only a value of another
// type is refused.
bool read_flag(const Json& entry, const char* key, bool& out) {
  const auto it = entry.find(key);
  if (it == entry.end()) return true;
  if (!it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

std::optional<WindowState> parse_entry(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  WindowState s;
  if (!read_int(entry, "width", 1, kMaxDimension, s.width) || !read_int(entry, "height", 1, kMaxDimension, s.height))
    return std::nullopt;
  const bool has_x = entry.contains("x");
  const bool has_y = entry.contains("y");
  // Half a position is no position: x without y makes the entry invalid instead of guessing the
  // other.
  if (has_x != has_y) return std::nullopt;
  if (has_x) {
    int x = 0;
    int y = 0;
    if (!read_int(entry, "x", -kMaxDimension, kMaxDimension, x) || !read_int(entry, "y", -kMaxDimension, kMaxDimension, y))
      return std::nullopt;
    s.position = std::pair{x, y};
  }
  if (!read_flag(entry, "maximized", s.maximized) || !read_flag(entry, "fullscreen", s.fullscreen)) return std::nullopt;
  return s;
}

// Strict comparisons, so touching edges do not count: a window at x 1920 does not overlap a
// monitor spanning 0 to 1920.
bool overlaps(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

std::filesystem::path window_state_file(std::string_view identifier) {
  return roaming_app_data_folder(identifier) / kWindowStateFileName;
}

std::optional<WindowStates> parse_window_states(std::string_view text, std::string* why) {
  const auto fail = [why](std::string reason) -> std::optional<WindowStates> {
    if (why != nullptr) *why = std::move(reason);
    return std::nullopt;
  };
  const auto read = base::read_json(text);
  if (!read) return fail("it is not JSON");
  const Json& doc = *read;
  if (!doc.is_object()) return fail("it is not a JSON object");
  WindowStates states;
  for (const auto& [label, entry] : doc.items()) {
    auto s = parse_entry(entry);
    // One bad entry refuses the whole text, so the caller never gets part of the windows.
    if (!s) return fail("the entry of window '" + label + "' is not valid");
    states.emplace(label, *s);
  }
  return states;
}

// The same states always give the same text, since the map sorts the labels and the fields go in a
// fixed order; queue_write compares texts and relies on it. A label that is not valid UTF-8 gets
// replacement characters instead of making dump throw.
std::string serialize_window_states(const WindowStates& states) {
  OrderedJson doc = OrderedJson::object();
  for (const auto& [label, s] : states) {
    OrderedJson entry;
    entry["width"] = s.width;
    entry["height"] = s.height;
    if (s.position) {
      entry["x"] = s.position->first;
      entry["y"] = s.position->second;
    }
    entry["maximized"] = s.maximized;
    entry["fullscreen"] = s.fullscreen;
    doc[label] = std::move(entry);
  }
  return doc.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

WindowStates load_window_states(const std::filesystem::path& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) {
    // No file yet is the normal first run and is not logged.
    if (errno != ENOENT)
      base::log_line("[window] could not read " + file.string() + ": " + std::strerror(errno));
    return {};
  }
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
  // fread gives 0 both at the end and on an error; without this check a text cut short would be
  // parsed as if complete.
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    base::log_line("[window] could not read " + file.string());
    return {};
  }
  std::string why;
  auto states = parse_window_states(text, &why);
  if (!states) {
    base::log_line("[window] ignoring " + file.string() + ": " + why);
    return {};
  }
  return std::move(*states);
}

// Does not go through the write sequence below, so it has no order against writes queued there.
std::error_code save_window_states(const std::filesystem::path& file, const WindowStates& states) {
  return write_file_atomically(file, serialize_window_states(states));
}

WindowState state_to_restore(const WindowState& saved, int min_width, int min_height,
                             const std::vector<ScreenRect>& monitors) {
  WindowState s = saved;
  // The size grows before the position is judged, because the overlap must hold for the window as
  // it will be. Saved 300 wide at x -350 with a minimum of 400, it spans -350 to 50 and still
  // reaches a monitor starting at 0; at 300 it would end at -50 and lose its position.
  s.width = std::max(s.width, min_width);
  s.height = std::max(s.height, min_height);
  if (s.position) {
    const ScreenRect rect{s.position->first, s.position->second, s.width, s.height};
    const bool visible = std::any_of(monitors.begin(), monitors.end(),
                                     [&](const ScreenRect& m) { return overlaps(rect, m); });
    if (!visible) s.position.reset();
  }
  return s;
}

WindowStateRecorder::WindowStateRecorder(WindowState initial) : state_(std::move(initial)) {}

// Holds only the latest report, position included, until settle takes it or a state change drops
// it. Sizes of zero or less are ignored.
void WindowStateRecorder::geometry_changed(int width, int height, std::optional<std::pair<int, int>> position) {
  if (width <= 0 || height <= 0) return;
  WindowState g;
  g.width = width;
  g.height = height;
  g.position = position;
  pending_ = g;
}

// When a window of 800x600 is maximized, its 1920x1080 report may come before the state event.
// Dropping the pending report here leaves 800x600 as the size to return to.
void WindowStateRecorder::state_changed(bool maximized, bool fullscreen) {
  if (maximized == state_.maximized && fullscreen == state_.fullscreen) return;
  state_.maximized = maximized;
  state_.fullscreen = fullscreen;
  // A size reported around the change may be either the old or the new one; the next
  // report after it tells the truth.
  pending_.reset();
}

// Takes the pending geometry only in the normal state and discards it otherwise, so a report made
// while maximized cannot be taken after the window is restored. Calling it again without new
// reports gives the same state.
WindowState WindowStateRecorder::settle() {
  if (pending_ && !state_.maximized && !state_.fullscreen) {
    state_.width = pending_->width;
    state_.height = pending_->height;
    state_.position = pending_->position;
  }
  pending_.reset();
  return state_;
}

// Writing. The text is taken on the main thread and written on one sequence of the blocking
// pool: a file write with its two flushes never holds the main loop, and the writes land in
// the order they were taken, so a newer state is never overwritten by an older one.
namespace {

// What only the sequence's tasks touch.
struct DiskCopy {
  std::filesystem::path path;
  std::string written;  // the text the file holds, as far as this run knows
};

// Never deleted, so no destructor at exit can run while the sequence is in use.
base::Sequence& write_sequence() {
  static auto* sequence = new base::Sequence(base::blocking_pool(), "window-state");
  return *sequence;
}

#ifdef POMMERAY_TEST_HOOKS
WindowStateWriter& replaced_writer() {  // the sequence's tasks only
  static WindowStateWriter writer;
  return writer;
}
#endif

std::error_code write_text(const std::filesystem::path& path, std::string_view text) {
#ifdef POMMERAY_TEST_HOOKS
  if (replaced_writer()) return replaced_writer()(path, text);
#endif
  return write_file_atomically(path, text);
}

void queue_write(const std::shared_ptr<DiskCopy>& disk, std::string text) {
  write_sequence().post([disk, text = std::move(text)]() mutable {
    // Compared on the sequence, not when queued: only here is the outcome of the earlier writes
    // known.
    if (text == disk->written) return;
    if (auto ec = write_text(disk->path, text)) {
      base::log_line("[window] could not save " + disk->path.string() + ": " + ec.message());
      return;
    }
    // Set only after success, so after a failure the same text is tried again the next time it is
    // queued.
    disk->written = std::move(text);
  });
}

}  // namespace

#ifdef POMMERAY_TEST_HOOKS
void set_window_state_writer(WindowStateWriter writer) {
  // Posted like a write, so texts queued earlier still go to the previous writer and
  // replaced_writer needs no lock.
  write_sequence().post([writer = std::move(writer)]() mutable { replaced_writer() = std::move(writer); });
}
#endif

// GTK glue. Everything below runs on the main thread only.
namespace {

struct StateFile;

// Its address is the data of the window's signal handlers, so it lives behind a unique_ptr and
// stays put when the list grows. It holds no reference to the window; on_destroy removes it in
// time.
struct TrackedWindow {
  GtkWindow* window = nullptr;
  std::string label;
  StateFile* file = nullptr;
  WindowStateRecorder recorder;
};

struct StateFile {
  WindowStates states;  // includes windows not tracked in this run, which are kept as they were
  std::shared_ptr<DiskCopy> disk;
  // The pending save's GLib source id, 0 when there is none.
  guint timer = 0;
  std::vector<std::unique_ptr<TrackedWindow>> windows;
};

std::map<std::filesystem::path, std::unique_ptr<StateFile>>& state_files() {
  static std::map<std::filesystem::path, std::unique_ptr<StateFile>> files;
  return files;
}

// Reads the file on the first call for a path only; from then on the states in memory count. The
// disk copy starts as the text of what was loaded, so a run that changes nothing writes nothing.
StateFile& state_file(const std::filesystem::path& path) {
  auto& slot = state_files()[path];
  if (!slot) {
    slot = std::make_unique<StateFile>();
    slot->states = load_window_states(path);
    slot->disk = std::make_shared<DiskCopy>(DiskCopy{path, serialize_window_states(slot->states)});
  }
  return *slot;
}

void keep_state(TrackedWindow& t) {
  const WindowState s = t.recorder.settle();
  // A window that never had a size (never shown, no default size) has nothing to keep.
  if (s.width > 0 && s.height > 0) t.file->states[t.label] = s;
}

// Takes the state now; the sequence writes it unless the file already holds that text.
void write_now(StateFile& file) {
  // The state taken now covers what the pending timer would have saved.
  if (file.timer != 0) {
    g_source_remove(file.timer);
    file.timer = 0;
  }
  for (auto& w : file.windows) keep_state(*w);
  queue_write(file.disk, serialize_window_states(file.states));
}

gboolean on_save_timer(gpointer data) {
  auto* file = static_cast<StateFile*>(data);
  // Cleared first: returning G_SOURCE_REMOVE ends this source, so write_now must not remove it as
  // well.
  file->timer = 0;
  write_now(*file);
  return G_SOURCE_REMOVE;
}

// Each change restarts the wait: events at 0, 200 and 400 ms lead to one save at about 900 ms.
void schedule_write(StateFile& file) {
  if (file.timer != 0) g_source_remove(file.timer);
  file.timer = g_timeout_add(kSaveDelayMs, on_save_timer, &file);
}

bool display_gives_positions(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
  // Asked at run time, since a GTK built with X11 may still be running on Wayland, where a window
  // cannot learn its place on the screen.
  return GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window)));
#else
  (void)window;
  return false;
#endif
}

std::vector<ScreenRect> monitors_of(GtkWindow* window) {
  std::vector<ScreenRect> rects;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  const int n = gdk_display_get_n_monitors(display);
  for (int i = 0; i < n; ++i) {
    GdkRectangle r;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &r);
    rects.push_back({r.x, r.y, r.width, r.height});
  }
  return rects;
}

void record_geometry(TrackedWindow& t) {
  int width = 0;
  int height = 0;
  // These getters pair with the resize and move calls in apply, so a saved geometry goes back in
  // the same terms.
  gtk_window_get_size(t.window, &width, &height);
  std::optional<std::pair<int, int>> position;
  if (display_gives_positions(t.window)) {
    int x = 0;
    int y = 0;
    gtk_window_get_position(t.window, &x, &y);
    position = std::pair{x, y};
  }
  t.recorder.geometry_changed(width, height, position);
}

gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  auto* t = static_cast<TrackedWindow*>(data);
  record_geometry(*t);
  schedule_write(*t->file);
  return FALSE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  constexpr auto kWatched = static_cast<GdkWindowState>(GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN);
  // Focus and other state changes arrive here too and must not restart the save timer.
  if ((event->changed_mask & kWatched) == 0) return FALSE;
  auto* t = static_cast<TrackedWindow*>(data);
  t->recorder.state_changed((event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0,
                            (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0);
  schedule_write(*t->file);
  return FALSE;
}

void on_hide(GtkWidget*, gpointer data) { write_now(*static_cast<TrackedWindow*>(data)->file); }

// Frees t: the handlers go first so that no signal reaches it afterwards, and callers must not use
// it after this call.
void detach(TrackedWindow* t) {
  g_signal_handlers_disconnect_by_data(t->window, t);
  auto& list = t->file->windows;
  list.erase(std::remove_if(list.begin(), list.end(), [t](const auto& p) { return p.get() == t; }), list.end());
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* t = static_cast<TrackedWindow*>(data);
  // The file is taken from t before detach frees it, and the state is kept before too, since
  // write_now visits only windows still in the list.
  StateFile& file = *t->file;
  keep_state(*t);
  detach(t);
  write_now(file);
}

void apply(GtkWindow* window, const WindowState& s) {
  // A default size counts only until the window is first shown; a visible one has to be resized.
  // Size and position come before maximizing, so they are what the window returns to.
  if (gtk_widget_get_visible(GTK_WIDGET(window)))
    gtk_window_resize(window, s.width, s.height);
  else
    gtk_window_set_default_size(window, s.width, s.height);
  if (s.position) gtk_window_move(window, s.position->first, s.position->second);
  if (s.maximized) gtk_window_maximize(window);
  if (s.fullscreen) gtk_window_fullscreen(window);
}

}  // namespace

void track_window(GtkWindow* window, const std::string& label, const std::filesystem::path& path) {
  StateFile& file = state_file(path);
  for (const auto& w : file.windows) {
    if (w->label == label) {
      // A label has one tracked window at a time. The old one's state is kept before the lookup
      // below, so the new window starts from it. The loop must stop here, because detach changes
      // the list it walks.
      keep_state(*w);
      detach(w.get());
      break;
    }
  }

  int min_width = 0;
  int min_height = 0;
  // Gives -1 for a dimension without a minimum, which the std::max calls leave without effect.
  gtk_widget_get_size_request(GTK_WIDGET(window), &min_width, &min_height);
  WindowState initial;
  const auto saved = file.states.find(label);
  if (saved != file.states.end()) {
    initial = state_to_restore(saved->second, min_width, min_height, monitors_of(window));
    apply(window, initial);
  } else {
    gtk_window_get_default_size(window, &initial.width, &initial.height);
    // An unset default size stays unset instead of becoming the minimum; keep_state then saves
    // nothing until a real size is reported.
    if (initial.width > 0) initial.width = std::max(initial.width, min_width);
    if (initial.height > 0) initial.height = std::max(initial.height, min_height);
  }

  // Starting from the restored state keeps the normal size known even when the window opens
  // maximized and reports only its large size.
  auto tracked = std::make_unique<TrackedWindow>(TrackedWindow{window, label, &file, WindowStateRecorder(initial)});
  TrackedWindow* t = tracked.get();
  file.windows.push_back(std::move(tracked));
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), t);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), t);
  g_signal_connect(window, "hide", G_CALLBACK(on_hide), t);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), t);
}

void flush_window_states() {
  for (auto& [path, file] : state_files()) write_now(*file);
  // Inside the main loop this only queues; once the loop has ended, the writes are waited for.
  if (g_main_depth() == 0) write_sequence().flush();
}

}  // namespace pommeray::platform
