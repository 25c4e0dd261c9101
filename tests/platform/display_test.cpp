// GTK parts against a real X display; CTest runs these under Xvfb.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "base/json.h"
#include "platform/message_box.h"
#include "platform/window_state.h"
#include "tests/platform/test_folder.h"

namespace pommeray::platform {
namespace {

namespace fs = std::filesystem;
using testing_support::fresh_folder;
using testing_support::read_text;
using testing_support::write_text;

bool display_ready() {
  static const bool ready = gtk_init_check(nullptr, nullptr);
  return ready;
}

// Runs the main loop until done() holds or the time is up; returns done().
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

void pump_for(std::chrono::milliseconds span) {
  pump_until([] { return false; }, span);
}

bool has_size(GtkWidget* w, int width, int height) {
  int a = 0;
  int b = 0;
  gtk_window_get_size(GTK_WINDOW(w), &a, &b);
  return gtk_widget_get_mapped(w) && a == width && b == height;
}

Json saved(const fs::path& file) { return Json::parse(read_text(file), nullptr, false); }

TEST(DisplayWindowState, RestoresThenRecordsTheWindow) {
  if (!display_ready()) GTEST_SKIP() << "no display";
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

  // Hiding writes at once.
  gtk_window_resize(GTK_WINDOW(w), 1200, 800);
  ASSERT_TRUE(pump_until([&] { return has_size(w, 1200, 800); }));
  gtk_widget_hide(w);
  EXPECT_EQ(saved(file)["main"]["width"], 1200);
  EXPECT_EQ(saved(file)["main"]["height"], 800);
  gtk_widget_destroy(w);
  pump_for(std::chrono::milliseconds(50));
  EXPECT_EQ(saved(file)["main"]["width"], 1200);
}

TEST(DisplayWindowState, ASavedSizeBelowTheMinimumIsRaisedToIt) {
  if (!display_ready()) GTEST_SKIP() << "no display";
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
