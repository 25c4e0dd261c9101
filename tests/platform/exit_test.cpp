// How the program's event loop ends: the work that must end first runs while the loop still
// does, and the loop ends once it is done, or after the limit when it never is. A real
// application and main window; CTest runs the Display* suites under Xvfb.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/main_thread.h"
#include "platform/webview_host.h"
#include "tests/platform/display_loop.h"
#include "tests/platform/test_folder.h"

namespace pommeray::platform {
namespace {

using testing_support::display_ready;

using namespace std::chrono_literals;

struct Ending {
  bool work_asked = false;
  bool loop_ran_during_work = false;  // main-thread work posted by the work ran
  bool gave_up = false;               // the test's own limit ended a loop that would not end
  bool limit_left = false;            // a timer of the host's still waited once the loop had ended
  int status = -1;
};

// Runs an application with the program's host until its loop ends. start acts on the host once
// the loop runs; the exit work calls done after main-thread work of its own when answer_done.
Ending run_application(const std::function<void(WebviewHost&)>& start, bool answer_done, std::chrono::milliseconds limit) {
  Ending run;
  GtkApplication* app = gtk_application_new("com.pommeray.desktop.exit-test", G_APPLICATION_NON_UNIQUE);
  HostOptions options;
  options.identifier = "com.pommeray.desktop.dev";
  options.website_data_dir = (testing_support::fresh_folder("exit") / "main-webview").string();
  options.hardware_rendering = false;
  WebviewHost host(app, options, [](std::string_view) { return std::optional<AssetAnswer>(); }, HostScripts{});
  host.before_exit(
      [&run, answer_done](std::function<void()> done) {
        run.work_asked = true;
        if (!answer_done) return;
        post_to_main([&run, done = std::move(done)] {
          run.loop_ran_during_work = true;
          done();
        });
      },
      limit);

  struct Started {
    WebviewHost* host;
    const std::function<void(WebviewHost&)>* start;
  } started{&host, &start};
  g_signal_connect(app, "activate", G_CALLBACK(+[](GApplication*, gpointer data) {
                     auto* s = static_cast<Started*>(data);
                     s->host->create_configured_windows();
                     (*s->start)(*s->host);
                   }),
                   &started);
  // Only a failing test gets here: a loop that does not end by itself.
  struct Guard {
    GtkApplication* app;
    Ending* run;
  } guard{app, &run};
  const guint give_up = g_timeout_add_seconds(20, +[](gpointer data) -> gboolean {
    auto* g = static_cast<Guard*>(data);
    g->run->gave_up = true;
    g_application_quit(G_APPLICATION(g->app));
    return G_SOURCE_REMOVE;
  }, &guard);

  run.status = g_application_run(G_APPLICATION(app), 0, nullptr);
  if (!run.gave_up) g_source_remove(give_up);
  run.limit_left = g_main_context_find_source_by_user_data(nullptr, &host) != nullptr;
  if (GtkWindow* main = host.window("main")) gtk_widget_destroy(GTK_WIDGET(main));
  g_object_unref(app);
  return run;
}

class DisplayExit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_ready()) GTEST_SKIP() << "no display";
    mark_main_thread();
  }
};

TEST_F(DisplayExit, AnExitRunsTheWorkWhileTheLoopStillRunsAndEndsOnceItIsDone) {
  const Ending run = run_application([](WebviewHost& host) { host.request_exit(3); }, true, 20s);
  EXPECT_TRUE(run.work_asked);
  EXPECT_TRUE(run.loop_ran_during_work);
  EXPECT_FALSE(run.gave_up);
  // Left behind, it fired on the freed host during whatever ran in this process next.
  EXPECT_FALSE(run.limit_left) << "the exit's limit outlived the loop";
}

TEST_F(DisplayExit, WorkThatNeverEndsHoldsTheLoopNoLongerThanTheLimit) {
  const Ending run = run_application([](WebviewHost& host) { host.request_exit(0); }, false, 200ms);
  EXPECT_TRUE(run.work_asked);
  EXPECT_FALSE(run.gave_up) << "the loop waited on past the limit";
}

TEST_F(DisplayExit, TheMainWindowClosingForGoodRunsTheWorkBeforeTheLoopEnds) {
  const Ending run = run_application([](WebviewHost& host) { gtk_widget_destroy(GTK_WIDGET(host.window("main"))); },
                                  true, 20s);
  EXPECT_TRUE(run.work_asked) << "the loop ended without the work";
  EXPECT_TRUE(run.loop_ran_during_work);
  EXPECT_FALSE(run.gave_up);
  EXPECT_FALSE(run.limit_left) << "the exit's limit outlived the loop";
}

}  // namespace
}  // namespace pommeray::platform
