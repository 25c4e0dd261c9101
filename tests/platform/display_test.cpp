// GTK parts against a real X display; CTest runs these under Xvfb.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/json.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/window_state.h"
#include "tests/platform/display_loop.h"
#include "tests/platform/test_folder.h"

namespace pommeray::platform {
namespace {

using testing_support::display_ready;
using testing_support::pump_until;

namespace fs = std::filesystem;
using testing_support::fresh_folder;
using testing_support::read_text;
using testing_support::write_text;

bool has_size(GtkWidget* w, int width, int height) {
  int a = 0;
  int b = 0;
  gtk_window_get_size(GTK_WINDOW(w), &a, &b);
  return gtk_widget_get_mapped(w) && a == width && b == height;
}

Json saved(const fs::path& file) { return Json::parse(read_text(file), nullptr, false); }

// Writes the window-state file as the program does, and records on which thread and what, so
// that a test can wait for a write without running the main loop, and hold one back.
class RecordingWriter {
 public:
  struct Write {
    std::thread::id thread;
    Json text;
  };

  std::error_code operator()(const fs::path& path, std::string_view text) {
    Json parsed = Json::parse(text, nullptr, false);
    {
      std::unique_lock lock(mutex_);
      if (++inside_ > 1) overlapped_ = true;
      if (hold_width_ && parsed["main"]["width"] == *hold_width_) {
        hold_width_.reset();
        held_ = true;
        changed_.notify_all();
        // Bounded, so that a write held on the main thread fails the test instead of hanging it.
        changed_.wait_for(lock, std::chrono::seconds(5), [&] { return !held_; });
        held_ = false;
      }
    }
    const std::error_code ec = write_file_atomically(path, text);
    std::lock_guard lock(mutex_);
    --inside_;
    writes_.push_back({std::this_thread::get_id(), std::move(parsed)});
    changed_.notify_all();
    return ec;
  }

  // The next write whose main window is this wide waits in the writer until release().
  void hold_write_of_width(int width) {
    std::lock_guard lock(mutex_);
    hold_width_ = width;
  }
  void release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }

  // Wait without running the main loop until a write is held, or one that matches is on
  // disk. The limit only ends a failing test.
  bool wait_until_held() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return held_; });
  }
  bool wait_for_write(const std::function<bool(const Json&)>& match) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] {
      for (const auto& w : writes_)
        if (match(w.text)) return true;
      return false;
    });
  }

  std::vector<Write> writes() {
    std::lock_guard lock(mutex_);
    return writes_;
  }

  bool holding() {
    std::lock_guard lock(mutex_);
    return held_;
  }

  // Whether two writes were ever in the writer at once.
  bool overlapped() {
    std::lock_guard lock(mutex_);
    return overlapped_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Write> writes_;
  std::optional<int> hold_width_;
  bool held_ = false;
  int inside_ = 0;
  bool overlapped_ = false;
};

// Every window-state test writes through the recorder; none may write on the main thread.
class DisplayWindowState : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_ready()) GTEST_SKIP() << "no display";
    set_window_state_writer([w = writer](const fs::path& path, std::string_view text) { return (*w)(path, text); });
  }
  void TearDown() override {
    if (!display_ready()) return;
    writer->release();
    flush_window_states();  // waits: the test is not inside the main loop
    set_window_state_writer(nullptr);
    for (const auto& w : writer->writes()) EXPECT_NE(w.thread, main_thread) << "written on the main thread";
    EXPECT_FALSE(writer->overlapped()) << "two writes of the file ran at once";
  }

  const std::thread::id main_thread = std::this_thread::get_id();
  std::shared_ptr<RecordingWriter> writer = std::make_shared<RecordingWriter>();
};

TEST_F(DisplayWindowState, RestoresThenRecordsTheWindow) {
  const fs::path file = fresh_folder("track") / kWindowStateFileName;
  write_text(file, R"({"main":{"width":1000,"height":700,"x":40,"y":50,"maximized":false,"fullscreen":false},
                       "quarro":{"width":800,"height":600,"maximized":false,"fullscreen":true}})");

  GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_size_request(w, 900, 600);
  gtk_window_set_default_size(GTK_WINDOW(w), 1280, 860);
  track_window(GTK_WINDOW(w), "main", file);
  gtk_widget_show(w);
  ASSERT_TRUE(pump_until([&] { return has_size(w, 1000, 700); }));
  int x = 0;
  int y = 0;
  gtk_window_get_position(GTK_WINDOW(w), &x, &y);
  EXPECT_EQ(std::pair(x, y), std::pair(40, 50));

  // A change is written once things have been quiet for a moment.
  gtk_window_move(GTK_WINDOW(w), 60, 70);
  gtk_window_resize(GTK_WINDOW(w), 1100, 750);
  ASSERT_TRUE(pump_until([&] { return has_size(w, 1100, 750); }));
  ASSERT_TRUE(pump_until([&] { return saved(file)["main"]["width"] == 1100; }, std::chrono::seconds(3)));
  EXPECT_EQ(saved(file)["main"],
            Json::parse(R"({"width":1100,"height":750,"x":60,"y":70,"maximized":false,"fullscreen":false})"));
  EXPECT_EQ(saved(file)["quarro"]["fullscreen"], true);  // other windows' entries are kept

  // Hiding takes the state at once: it is written while the main loop does not run, so no
  // timer can have done it.
  gtk_window_resize(GTK_WINDOW(w), 1200, 800);
  ASSERT_TRUE(pump_until([&] { return has_size(w, 1200, 800); }));
  gtk_widget_hide(w);
  ASSERT_TRUE(writer->wait_for_write([](const Json& text) { return text["main"]["width"] == 1200; }));
  EXPECT_EQ(saved(file)["main"]["width"], 1200);
  EXPECT_EQ(saved(file)["main"]["height"], 800);
  gtk_widget_destroy(w);
  flush_window_states();
  EXPECT_EQ(saved(file)["main"]["width"], 1200);
  EXPECT_FALSE(writer->writes().empty());
}

TEST_F(DisplayWindowState, ALaterStateIsNeverOverwrittenByAnEarlierOne) {
  const fs::path file = fresh_folder("order") / kWindowStateFileName;
  GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_size_request(w, 900, 600);
  gtk_window_set_default_size(GTK_WINDOW(w), 1000, 700);
  track_window(GTK_WINDOW(w), "main", file);

  // The first state's write (by its timer or the hide) stays in the writer while the window
  // changes again.
  writer->hold_write_of_width(1000);
  gtk_widget_show(w);
  ASSERT_TRUE(pump_until([&] { return has_size(w, 1000, 700); }));
  gtk_widget_hide(w);
  ASSERT_TRUE(writer->wait_until_held());
  gtk_widget_show(w);
  gtk_window_resize(GTK_WINDOW(w), 1150, 780);
  ASSERT_TRUE(pump_until([&] { return has_size(w, 1150, 780); }));
  gtk_widget_hide(w);  // the main loop went on meanwhile: nothing waited for the held write

  // Inside the main loop, as request_exit runs it, a flush only queues.
  bool flushed = false;
  g_idle_add(+[](gpointer done) {
    flush_window_states();
    *static_cast<bool*>(done) = true;
    return G_SOURCE_REMOVE;
  }, &flushed);
  ASSERT_TRUE(pump_until([&] { return flushed; }));
  EXPECT_TRUE(writer->holding()) << "a flush inside the main loop waited for the write";

  writer->release();
  flush_window_states();
  EXPECT_EQ(saved(file)["main"]["width"], 1150);
  EXPECT_EQ(saved(file)["main"]["height"], 780);
  // Nor did the earlier state land after the later one, to be put right by the flush.
  std::vector<Json> widths;
  for (const auto& write : writer->writes()) widths.push_back(write.text["main"]["width"]);
  const auto later = std::find(widths.begin(), widths.end(), Json(1150));
  EXPECT_EQ(std::find(later, widths.end(), Json(1000)), widths.end()) << Json(widths).dump();
  gtk_widget_destroy(w);
}

TEST_F(DisplayWindowState, ASavedSizeBelowTheMinimumIsRaisedToIt) {
  const fs::path file = fresh_folder("minimum") / kWindowStateFileName;
  write_text(file, R"({"main":{"width":300,"height":200,"maximized":false,"fullscreen":false}})");

  GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_size_request(w, 900, 600);
  track_window(GTK_WINDOW(w), "main", file);
  gtk_widget_show(w);
  EXPECT_TRUE(pump_until([&] { return has_size(w, 900, 600); }));
  gtk_widget_destroy(w);
  flush_window_states();
  EXPECT_EQ(saved(file)["main"]["width"], 900);
}

TEST(DisplayMessageBox, IsShownAndAnswered) {
  if (!display_ready()) GTEST_SKIP() << "no display";
  for (const auto& [answer, expected] : {std::pair{"ok", true}, std::pair{"cancel", false}}) {
    ::setenv("POMMERAY_TEST_BOX_ANSWER", answer, 1);
    ::testing::internal::CaptureStderr();
    const bool pressed_ok = show_runtime_missing_box();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(pressed_ok, expected) << answer;
    EXPECT_NE(log.find("[window] message box shown: Vantrelle\n"), std::string::npos) << log;
  }
  ::unsetenv("POMMERAY_TEST_BOX_ANSWER");
}

}  // namespace
}  // namespace pommeray::platform
