/*
 * Checks which folder the picker starts in, and how the choose_scan_folder command turns the
 * picker's outcome into one reply. The command tests follow a fixed order: invoke dispatches the
 * call, picker_opened runs the posted main-thread work until a picker is recorded, the test
 * answers or drops that picker, and answer_of waits for the reply. The lock state, the settings
 * and the recorded pickers are shared through the fixture.
 */
#include "app/scan_folder_chooser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/fakes/fake_reply.h"
#include "tests/app/shell_fixture.h"

namespace pommeray::app {
namespace {

namespace fs = std::filesystem;
using platform::fakes::FakeReply;
using testing_support::ShellTest;

// Works only inside a running test, whose name becomes part of the path so that tests do not share
// a folder. Whatever an earlier run left there is removed first.
fs::path fresh_folder(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto folder = fs::path(::testing::TempDir()) / ("pommeray-" + std::string(info->name()) + "-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

TEST(PickerStart, IsTheScanFolderWhileItIsThereElseTheDefault) {
  const fs::path scans = fresh_folder("scans");
  // Never created, so it stands for a folder that has been deleted.
  const fs::path gone = scans / "gone";
  const fs::path file = scans / "a.pdf";
  std::FILE* f = std::fopen(file.c_str(), "w");
  std::fclose(f);
  // Not created here either: the default is expected back as given, whether or not it exists.
  const fs::path fallback = "/home/office/Documents/Scanned Documents";
  struct Case {
    const char* name;
    std::optional<std::string> scan_folder;
    std::optional<fs::path> fallback;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {"a folder that is there", scans.string(), fallback, scans},
      {"a folder that was deleted", gone.string(), fallback, fallback},
      {"a file, not a folder", file.string(), fallback, fallback},
      {"no scan folder", std::nullopt, fallback, fallback},
      {"no Documents folder either", gone.string(), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(picker_start(c.scan_folder, c.fallback), c.expected) << c.name;
}

class ScanFolderChooser : public ShellTest {
 protected:
  // Calls the command as the page does; the picker opens once the main thread runs.
  std::shared_ptr<FakeReply> invoke() {
    // Shared, so that the test can still read the answer after handing the reply to the command.
    auto reply = std::make_shared<FakeReply>();
    EXPECT_TRUE(dispatch_command(app, state, platform::fakes::invocation("choose_scan_folder", Json::object(), reply)));
    return reply;
  }

  // Runs the main thread's work until the picker is open.
  bool picker_opened() {
    // The deadline turns a picker that never opens into a failed test instead of an endless wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (dialogs.pickers.empty() && std::chrono::steady_clock::now() < end) {
      // A result of 0 means nothing was waiting, so other threads get a chance to post work.
      if (app.run_posted() == 0) std::this_thread::yield();
    }
    return !dialogs.pickers.empty();
  }

  FakeReply::Answer answer_of(const std::shared_ptr<FakeReply>& reply) {
    auto answer = reply->wait();
    EXPECT_TRUE(answer.has_value()) << "the call was never answered";
    return answer.value_or(FakeReply::Answer{false, "(none)", {}});
  }
};

TEST_F(ScanFolderChooser, RefusesWhileLockedAndOpensNothing) {
  state.lock.locked = true;
  auto answer = answer_of(invoke());
  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(answer.value, Json(std::string(kLockedRefusal)));
  // Runs the main thread's work after the refusal, so that a picker posted by mistake would be
  // recorded before the check below.
  run_main();
  EXPECT_TRUE(dialogs.pickers.empty());
}

TEST_F(ScanFolderChooser, AnswersWhatThePickerGives) {
  struct Case {
    const char* name;
    std::optional<platform::FolderAnswer> given;  // none: the picker ends without an answer
    // Cancelling counts as resolved, with null as the value. Only an unusable folder or a lost
    // picker rejects the call.
    bool resolved;
    Json expected;
  };
  const Case cases[] = {
      {"a folder", platform::FolderChosen{"/home/office/Scans"}, true, "/home/office/Scans"},
      {"cancelled", platform::FolderCancelled{}, true, nullptr},
      {"not a file-system folder", platform::FolderUnusable{"That folder is somewhere else."}, false,
       "That folder is somewhere else."},
      {"closed without an answer", std::nullopt, false, "The folder picker closed unexpectedly."},
  };
  const fs::path scans = fresh_folder("scans");
  Settings s = settings();
  // The folder has to exist, or the picker would start in the default folder and the check of
  // start would fail.
  s.scanFolder = scans.string();
  set_settings(state, s);
  for (const auto& c : cases) {
    // picker_opened returns as soon as any picker is recorded, so one left from the previous case
    // would end its wait too early.
    dialogs.pickers.clear();
    auto reply = invoke();
    ASSERT_TRUE(picker_opened()) << c.name;
    EXPECT_EQ(dialogs.pickers.back().title, "Choose the scan folder");
    EXPECT_EQ(dialogs.pickers.back().start, scans);
    EXPECT_FALSE(reply->first().has_value()) << c.name << ": answered before the picker did";
    if (c.given) dialogs.answer(*c.given);
    else dialogs.drop();
    auto answer = answer_of(reply);
    EXPECT_EQ(answer.resolved, c.resolved) << c.name;
    EXPECT_EQ(answer.value, c.expected) << c.name;
    // Guards against a second answer, for instance one sent when the picker is torn down after it
    // has already replied.
    EXPECT_EQ(reply->count(), 1U) << c.name;
  }
  EXPECT_EQ(settings().scanFolder, scans.string());  // the command stores nothing
}

TEST_F(ScanFolderChooser, ALockWhileThePickerIsOpenDoesNotCloseIt) {
  auto reply = invoke();
  ASSERT_TRUE(picker_opened());
  // Set only once the picker is open: the lock refuses new calls, while one already under way
  // still gets its folder.
  state.lock.locked = true;
  dialogs.answer(platform::FolderChosen{"/srv/scans"});
  EXPECT_EQ(answer_of(reply).value, Json("/srv/scans"));
}

}  // namespace
}  // namespace pommeray::app
