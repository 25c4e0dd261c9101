/*
 * Follows a window's saved size and place through its whole life: written to and read from a JSON
 * file, fitted to the monitors present, and recorded while the window changes. A file with one bad
 * entry counts as a whole as unreadable. The size kept is the normal one, so that a maximized or
 * full-screen window has something to go back to.
 */
#include "platform/window_state.h"

#include <gtest/gtest.h>

#include "base/json.h"
#include "tests/platform/test_folder.h"

namespace pommeray::platform {
namespace {

namespace fs = std::filesystem;
using testing_support::fresh_folder;
using testing_support::read_text;
using testing_support::write_text;

// Shorthand for the tables: a missing position means that none was saved, which differs from (0,
// 0).
WindowState state(int w, int h, std::optional<std::pair<int, int>> pos, bool max = false, bool full = false) {
  return WindowState{w, h, pos, max, full};
}

TEST(WindowStateFile, RoundTrip) {
  const fs::path file = fresh_folder("round") / "com.pommeray.desktop" / kWindowStateFileName;
  const WindowStates states{
      {"main", state(1280, 860, std::pair{-1200, 40}, true)},
      {"quarro", state(1024, 768, std::nullopt, false, true)},
  };
  // A result that tests true is a failure. The folder between the fresh one and the file does not
  // exist yet, so saving has to make it.
  ASSERT_FALSE(save_window_states(file, states));
  EXPECT_EQ(load_window_states(file), states);

  const Json doc = Json::parse(read_text(file));
  // A negative x is valid, as for a monitor left of the main one.
  EXPECT_EQ(doc["main"], Json::parse(R"({"width":1280,"height":860,"x":-1200,"y":40,"maximized":true,"fullscreen":false})"));
  // A missing position is left out of the file altogether, not written as null or zero.
  EXPECT_FALSE(doc["quarro"].contains("x"));
  EXPECT_FALSE(doc["quarro"].contains("y"));
}

TEST(WindowStateFile, AnEntryWithoutPositionAndWithUnknownKeys) {
  const auto states = parse_window_states(
      R"({"main":{"width":1000,"height":700,"maximized":false,"fullscreen":false,"visible":true,"decorated":true}})");
  ASSERT_TRUE(states);
  EXPECT_EQ(*states, (WindowStates{{"main", state(1000, 700, std::nullopt)}}));
}

TEST(WindowStateFile, MalformedFilesRestoreNothing) {
  // Half a position, a size of 0 and a value of the wrong type are each refused. In the last text
  // a good main entry does not save the file from the bad quarro beside it.
  const char* texts[] = {
      "",
      "not json",
      "[]",
      R"({"main":5})",
      R"({"main":{"width":"1280","height":860}})",
      R"({"main":{"height":860}})",
      R"({"main":{"width":0,"height":860}})",
      R"({"main":{"width":1280,"height":860,"x":3}})",
      R"({"main":{"width":1280,"height":860,"x":3.5,"y":4}})",
      // 2^64 - 1 would wrap to -1, a place on screen.
      R"({"main":{"width":1280,"height":860,"x":18446744073709551615,"y":4}})",
      R"({"main":{"width":1280,"height":860,"maximized":"yes"}})",
      R"({"main":{"width":1280,"height":860},"quarro":null})",
  };
  for (const char* text : texts) {
    std::string why;
    EXPECT_FALSE(parse_window_states(text, &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }

  const fs::path file = fresh_folder("malformed") / kWindowStateFileName;
  write_text(file, "{\"main\": {\"width\": 12");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(load_window_states(file).empty());
  const std::string log = ::testing::internal::GetCapturedStderr();
  // Finding the tag at position 0 means the output starts with it. With a single line end, the
  // failure is told in one line.
  EXPECT_EQ(log.rfind("[window] ", 0), 0u) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST(WindowStateFile, AMissingFileRestoresNothingQuietly) {
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(load_window_states(fresh_folder("missing") / kWindowStateFileName).empty());
  // A missing file is what a first start finds, so unlike a malformed one it is not logged.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(WindowStateRestore, ClampsToTheMinimumAndDropsPositionsOffEveryMonitor) {
  // Side by side these cover x from 0 to 3199, so a window at 3300 is on neither and loses its
  // position. The one at (-800, -500) sized 1000 × 700 reaches to (200, 200) and keeps it.
  const std::vector<ScreenRect> monitors{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* name;
    WindowState saved;
    WindowState expected;
  };
  const Case cases[] = {
      {"fits", state(1000, 700, std::pair{10, 20}), state(1000, 700, std::pair{10, 20})},
      {"below the minimum", state(500, 400, std::pair{10, 20}, true), state(900, 600, std::pair{10, 20}, true)},
      {"on the second monitor", state(1000, 700, std::pair{2500, 100}), state(1000, 700, std::pair{2500, 100})},
      {"partly on screen", state(1000, 700, std::pair{-800, -500}), state(1000, 700, std::pair{-800, -500})},
      {"on a monitor that is gone", state(1000, 700, std::pair{3300, 100}), state(1000, 700, std::nullopt)},
      {"no position", state(1000, 700, std::nullopt, false, true), state(1000, 700, std::nullopt, false, true)},
  };
  for (const Case& c : cases) EXPECT_EQ(state_to_restore(c.saved, 900, 600, monitors), c.expected) << c.name;
  // With no monitors known, even (0, 0) is on none and is dropped.
  EXPECT_EQ(state_to_restore(state(1000, 700, std::pair{0, 0}), 900, 600, {}).position, std::nullopt);
}

// A reported size counts only once it has settled without the window turning maximized or full
// screen.
TEST(WindowStateRecorder, KeepsTheNormalSizeWhileMaximizedOrFullScreen) {
  enum Kind { Geometry, State, Settle };
  struct Step {
    Kind kind;
    int a, b;  // width, height or maximized, fullscreen
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    WindowState expected;
  };
  // Sent with every geometry step, so a result still at (0, 0) shows that the report was not taken
  // over.
  const std::pair<int, int> pos{30, 40};
  // In the second case 1100 × 750 is settled before the maximizing and is kept. In the third, 1920
  // × 1080 is still pending when the state arrives, so it is dropped and 1000 × 700 at (0, 0)
  // stays.
  const Case cases[] = {
      {"a resize", {{Geometry, 1100, 750}}, state(1100, 750, pos)},
      {"maximized after a resize", {{Geometry, 1100, 750}, {Settle, 0, 0}, {State, 1, 0}, {Geometry, 1920, 1080}},
       state(1100, 750, pos, true)},
      {"the maximized size arrives before the state", {{Geometry, 1920, 1080}, {State, 1, 0}},
       state(1000, 700, std::pair{0, 0}, true)},
      {"full screen", {{State, 0, 1}, {Geometry, 1920, 1080}}, state(1000, 700, std::pair{0, 0}, false, true)},
      {"un-maximized", {{State, 1, 0}, {Geometry, 1920, 1080}, {State, 0, 0}, {Geometry, 1000, 700}},
       state(1000, 700, pos)},
      {"un-maximized, saved before the next size report", {{State, 1, 0}, {Geometry, 1920, 1080}, {State, 0, 0}},
       state(1000, 700, std::pair{0, 0})},
  };
  for (const Case& c : cases) {
    // Starts as restored: 1000 × 700 at (0, 0).
    WindowStateRecorder recorder(state(1000, 700, std::pair{0, 0}));
    for (const Step& s : c.steps) {
      if (s.kind == Geometry)
        recorder.geometry_changed(s.a, s.b, pos);
      else if (s.kind == State)
        recorder.state_changed(s.a != 0, s.b != 0);
      else
        recorder.settle();
    }
    // The last settle takes over what is still pending, which is how the plain resize gets its
    // 1100 × 750, and returns the state to save.
    EXPECT_EQ(recorder.settle(), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace pommeray::platform
