/*
 * Checks how the desktop settings are read, normalised, written, saved by command and shown to the
 * page, with real files in a folder for each test. The fixture's call() takes a message's text
 * through the channel's parser and dispatch_command, so a save is followed from its JSON to
 * AppState, the settings file and the wake-up signals. A refused save has to leave all three as
 * they were. Tables cover the reader, the save command and the refused arguments. Separate tests
 * cover a process killed while saving, a save racing the close path, the view's exact JSON and a
 * machine without a usable configuration folder.
 */
#include "app/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/dispatch.h"
#include "app/settings_view.h"
#include "app/state.h"
#include "base/fakes/fake_clock.h"
#include "base/wake_signal.h"
#include "platform/atomic_file.h"
#include "platform/channel_message.h"
#include "platform/fakes/fake_app.h"
#include "platform/fakes/fake_reply.h"
#include "platform/fakes/fake_startup_facility.h"
#include "platform/known_folders.h"
#include "scan/scan_folder.h"
#include "tests/support/files.h"

namespace pommeray::app {
namespace {

using base::fakes::FakeClock;
using platform::fakes::FakeApp;
using platform::fakes::FakeReply;
using namespace std::chrono_literals;

using pommeray::testing::read_file;
using pommeray::testing::write_file;

std::string fixture(const char* name) { return read_file(std::filesystem::path(APP_TEST_FIXTURES) / name); }

// A folder of its own for each test, under the isolated configuration folder.
std::string test_identifier() {
  // The fixture's members are built while their test is already the current one, so the name is
  // available to their initialisers.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string id = std::string("settings-") + info->test_suite_name() + "-" + info->name();
  for (char& c : id) {
    // Names of parameterised tests contain slashes, which would make nested folders. A row of the
    // reader's table gets settings-Table-ReadSettingsFile-ReadsNormalisesOrFallsBack-no_file.
    if (c == '/') c = '-';
  }
  return id;
}

// Which wake-up signals are pending; takes them.
struct Woken {
  bool quarro, alerts, watcher, uploader;
  bool operator==(const Woken&) const = default;
};
// GoogleTest uses this to print a mismatch with the names of the signals.
std::ostream& operator<<(std::ostream& out, const Woken& w) {
  return out << "{quarro " << w.quarro << ", alerts " << w.alerts << ", watcher " << w.watcher << ", uploader "
             << w.uploader << "}";
}
// A wait of 0 ms polls without blocking. Since it takes the signal, asking twice gives true and
// then false unless it was raised again.
bool pending(base::WakeSignal& signal) { return signal.wait_for(0ms) == base::Wake::signalled; }
Woken take_wakes(AppState& state) {
  // The order has to match the fields of Woken; the uploader's signal is the one kept with the
  // queue.
  return {pending(state.quarro.wake), pending(state.alerts.wake), pending(state.watcher.wake),
          pending(state.queue.wake)};
}

// Starts from the defaults, so a case names only the fields in which it differs from them.
Settings with(std::function<void(Settings&)> change) {
  Settings settings;
  change(settings);
  return settings;
}

class SettingsTest : public ::testing::Test {
 protected:
  // Clears what an earlier run left behind. remove_all accepts a folder, a missing path and also a
  // plain file, which some tests put where the folder should be.
  void SetUp() override { std::filesystem::remove_all(file().parent_path()); }

  // std::get throws if settings_path returned its other alternative, so a test cannot go on with a
  // wrong path.
  std::filesystem::path file() const { return std::get<std::filesystem::path>(settings_path(app)); }

  // Dispatches a call as the page's relay posts it, so that the channel's own reading
  // (repeated keys included) is what the command sees.
  FakeReply::Answer call(const std::string& message_text) {
    auto message = platform::parse_channel_message(message_text);
    EXPECT_TRUE(message.has_value()) << message_text;
    auto reply = std::make_shared<FakeReply>();
    EXPECT_TRUE(dispatch_command(app, state,
                                 platform::fakes::invocation(message->command, std::move(message->args), reply,
                                                             std::move(message->repeated_keys))));
    // The answer may come from another thread, so it is waited for rather than read at once.
    auto answer = reply->wait();
    EXPECT_TRUE(answer.has_value()) << message_text << " was never answered";
    // The missing answer has already been recorded as a failure. A rejected answer with a null
    // value lets the caller's own checks run on.
    return answer.value_or(FakeReply::Answer{false, nullptr, {}});
  }

  FakeApp app{test_identifier()};
  FakeClock clock;
  AppState state{platform::HttpClient::build(), clock};
  // The start-at-login entry goes into a folder belonging to this test instead of the user's real
  // one. The scoped object below is declared later and so is destroyed before the facility it was
  // given.
  platform::fakes::FakeStartupFacility startup{platform::roaming_app_data_folder(test_identifier()) / "startup"};
  platform::fakes::ScopedStartupFacility use_startup{startup};
};

// ---- the file

TEST_F(SettingsTest, TheWriterWritesTheFileByteForByte) {
  // The folder holds quotes, a backslash and letters beyond ASCII, so the comparison with the
  // fixture covers the writer's escaping and the load after it shows that the reader undoes it.
  // The lock time of 0 has to come back as 0, whereas an interval of 0 would be raised to 1.
  const Settings chosen{false, true, false, 30, true, "/home/dispatch/Scans \"Yard 2\" — Ünits\\in", true, 0, true};
  ASSERT_EQ(save_settings(app, chosen), std::nullopt);
  EXPECT_EQ(read_file(file()), fixture("desktop-settings.json"));
  EXPECT_EQ(load_settings(app), chosen);

  // Saved over the first file, whose contents have to be replaced as a whole.
  ASSERT_EQ(save_settings(app, Settings{}), std::nullopt);
  EXPECT_EQ(read_file(file()), fixture("desktop-settings-defaults.json"));
}

struct FileCase {
  const char* name;
  std::optional<std::string> text;  // none: no file
  Settings want;
  bool logged;  // the one "could not be read" line
};

class ReadSettingsFile : public SettingsTest, public ::testing::WithParamInterface<FileCase> {};

// Out-of-range minutes, blank folders and unknown keys are put right or skipped without a log
// line, and the other values are kept. A wrong type, a repeated key or text after the value gives
// up the whole file: the defaults are used and the reason is logged.
TEST_P(ReadSettingsFile, ReadsNormalisesOrFallsBack) {
  const auto& c = GetParam();
  if (c.text) write_file(file(), *c.text);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(load_settings(app), c.want);
  const std::string log = ::testing::internal::GetCapturedStderr();

  const std::string prefix = "[settings] " + file().string() + " could not be read, using the defaults: ";
  if (c.logged) {
    // With a starting position of 0, rfind can match only at the beginning, so the result 0 means
    // that the log starts with the prefix.
    EXPECT_EQ(log.rfind(prefix, 0), 0U) << log;
    // One line break in all, so the reason has to fit on the line of the prefix.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  } else {
    EXPECT_EQ(log, "");
  }
  // Reading never writes: a bad file stays as it was until a save.
  if (c.text) EXPECT_EQ(read_file(file()), *c.text);
  else EXPECT_FALSE(std::filesystem::exists(file()));
}

// The row's name becomes part of the test's name, for which GoogleTest accepts only letters,
// digits and underscores, without duplicates. The test's folder is derived from it as well, which
// keeps the rows apart on disk.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadSettingsFile,
    ::testing::Values(
        FileCase{"no_file", std::nullopt, Settings{}, false},
        FileCase{"only_an_interval_of_0", R"({"checkIntervalMinutes": 0})",
                 with([](Settings& s) { s.checkIntervalMinutes = 1; }), false},
        FileCase{"limits_applied", R"({"lockAfterMinutes": 10000, "checkIntervalMinutes": 99999})",
                 with([](Settings& s) {
                   // Values above the limit are lowered to it: 10000 becomes 480 and 99999 becomes
                   // 1440. In the row above, an interval of 0 is raised to 1.
                   s.lockAfterMinutes = 480;
                   s.checkIntervalMinutes = 1440;
                 }),
                 false},
        FileCase{"a_blank_folder_is_none_and_not_watched", "{\"scanFolder\": \" \\t\\u00a0\\u3000\", \"watchEnabled\": true}",
                 Settings{}, false},
        FileCase{"a_folder_is_trimmed", "{\"scanFolder\": \"\\u2003 /srv/scans \\n\", \"watchEnabled\": true}",
                 with([](Settings& s) {
                   // Trimming covers Unicode spaces too: the em space in front and the line feed
                   // at the end both go. In the row above nothing is left after trimming, so the
                   // folder counts as none and watching is switched off with it.
                   s.scanFolder = "/srv/scans";
                   s.watchEnabled = true;
                 }),
                 false},
        FileCase{"watching_without_a_folder_is_off", R"({"scanFolder": null, "watchEnabled": true})", Settings{}, false},
        FileCase{"three_flags_as_an_array", "[false, false, false]",
                 with([](Settings& s) {
                   // An array fills the fields in the order of the struct and may stop early; the
                   // six fields not given keep their defaults. Ten elements are one too many and
                   // are refused further down.
                   s.keepRunningInTray = false;
                   s.startMinimised = false;
                   s.notificationsEnabled = false;
                 }),
                 false},
        FileCase{"all_nine_as_an_array", R"([true, true, true, 7, true, "/s", true, 3, true])",
                 Settings{true, true, true, 7, true, "/s", true, 3, true}, false},
        FileCase{"unknown_keys_skipped_and_letter_case_counts", R"({"KeepRunningInTray": false, "theme": "dark"})",
                 Settings{}, false},
        FileCase{"white_space_after_the_value", "{\"quarroEnabled\": true}\r\n\t \n",
                 with([](Settings& s) { s.quarroEnabled = true; }), false},
        FileCase{"not_utf8", "{\"scanFolder\": \"\xff\"}", Settings{}, false},
        FileCase{"a_key_given_twice", R"({"quarroEnabled": true, "quarroEnabled": true})", Settings{}, true},
        FileCase{"a_flag_as_text", R"({"startMinimised": "no"})", Settings{}, true},
        FileCase{"a_fraction_of_a_minute", R"({"checkIntervalMinutes": 5.0})", Settings{}, true},
        FileCase{"negative_minutes", R"({"lockAfterMinutes": -1})", Settings{}, true},
        FileCase{"minutes_beyond_64_bits", R"({"lockAfterMinutes": 18446744073709551616})", Settings{}, true},
        FileCase{"a_folder_as_a_number", R"({"scanFolder": 5})", Settings{}, true},
        FileCase{"text_after_the_closing_brace", R"({"quarroEnabled": true} x)", Settings{}, true},
        FileCase{"two_values", R"({} {})", Settings{}, true},
        FileCase{"ten_elements", "[true, true, true, 5, false, null, false, 15, false, false]", Settings{}, true},
        FileCase{"null_as_a_flag_in_the_array", "[null]", Settings{}, true},
        FileCase{"not_an_object", R"("settings")", Settings{}, true},
        FileCase{"empty", "", Settings{}, true}),
    [](const ::testing::TestParamInfo<FileCase>& param) { return std::string(param.param.name); });

// The table checks only that a line is logged; these cases fix the wording of the reason. A value
// of the wrong kind is an invalid type, while a whole number outside the accepted range is an
// invalid value.
TEST_F(SettingsTest, TheLogLineSaysWhatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"quarroEnabled": true, "quarroEnabled": false})", "the key `quarroEnabled` is given twice"},
      {R"({"startMinimised": "no"})", "`startMinimised`: invalid type: string \"no\", expected a boolean"},
      {R"({"lockAfterMinutes": -1})",
       "`lockAfterMinutes`: invalid value: integer `-1`, expected a whole number of minutes, 0 or more"},
  };
  for (const auto& [text, why] : cases) {
    write_file(file(), text);
    ::testing::internal::CaptureStderr();
    (void)load_settings(app);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[settings] " + file().string() + " could not be read, using the defaults: " + why + "\n");
  }
}

// A save killed half-way leaves the old file or the new one, never a part of either.
TEST_F(SettingsTest, AKilledSaveLeavesTheOldOrTheNewFile) {
  // The two differ in every field and in length, with folders of 3000 and 5000 letters, so neither
  // a shortened text nor a mixture can equal one of them.
  const Settings first{false, false, false, 60, true, std::string(3000, 'a'), true, 30, true};
  const Settings second{true, true, true, 1, false, std::string(5000, 'b'), false, 480, false};
  // Saved before the first round, so that even the first kill finds a complete old file.
  ASSERT_EQ(save_settings(app, first), std::nullopt);
  const std::string texts[] = {settings_file_text(first), settings_file_text(second)};

  for (int round = 0; round < 24; ++round) {
    // The child sends one byte after each save, and the parent counts its saves by reading them.
    int saved[2];
    ASSERT_EQ(::pipe(saved), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child stays in this loop until the signal ends it, so it does not go on to run the
    // checks below.
    if (child == 0) {
      ::close(saved[0]);
      // Alternates between the two, starting with second, so that one save after another replaces
      // the file with a different text.
      for (unsigned n = 0;; ++n) {
        (void)save_settings(app, n % 2 == 0 ? second : first);
        (void)!::write(saved[1], "s", 1);
      }
    }
    ::close(saved[1]);
    // Kill it after a different number of saves each round, while it is in the next one.
    char byte;
    // Reads one byte in round 0, then two, three and four, and starts again with one in round 4.
    // The parent has closed its writing end, so if the child died early, read returns 0 and the
    // assertion fails instead of blocking.
    for (int n = 0; n < 1 + round % 4; ++n) ASSERT_EQ(::read(saved[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    // Waiting for the child makes sure that nobody is writing any more when the file is read, and
    // collects the process.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(saved[0]);
    // Shows that the child was stopped by a signal and did not leave on its own.
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string now = read_file(file());
    EXPECT_TRUE(now == texts[0] || now == texts[1]) << "round " << round << ": " << now.size() << " bytes";
    EXPECT_TRUE(load_settings(app) == first || load_settings(app) == second);
  }
}

TEST_F(SettingsTest, AFolderThatCannotBeMadeIsASentence) {
  // A file where the application's folder should be.
  write_file(file().parent_path(), "in the way");
  // The folder cannot be created, so the save fails before the file exists. Nothing may take
  // effect ahead of a successful write, so the state and the signals have to be the same as
  // before.
  const Settings before = get_settings(state);
  const auto answer = call(R"({"id":1,"cmd":"save_desktop_settings","args":{"settings":{"quarroEnabled":true}}})");
  EXPECT_FALSE(answer.resolved);
  // The end of the sentence is the system's text for the error, which arises because a plain file
  // occupies the folder's path.
  EXPECT_EQ(answer.value, "Could not create " + file().parent_path().string() + ": Not a directory");
  EXPECT_EQ(get_settings(state), before);
  EXPECT_EQ(take_wakes(state), (Woken{false, false, false, false}));
}

// ---- the save command

struct SaveCase {
  const char* name;
  Settings before;
  const char* settings;  // the argument's JSON
  // Expected in the answer, in the state and in the file alike.
  Settings want;
  Woken woken;
};

class SaveDesktopSettings : public SettingsTest, public ::testing::WithParamInterface<SaveCase> {};

// In these rows a successful save wakes the alerts each time, and quarro only if quarroEnabled
// changed. The watcher and the uploader are woken together when the folder or watchEnabled
// changed. The comparison is made after normalising, so a folder that differs only in surrounding
// spaces counts as the same.
TEST_P(SaveDesktopSettings, SavesNormalisedAndWakesWhatChanged) {
  const auto& c = GetParam();
  // Signals still pending after this preparation are taken off before the call, so that the last
  // check sees only those raised by the save.
  set_settings(state, c.before);
  (void)take_wakes(state);

  const auto answer = call(std::string(R"({"id":7,"cmd":"save_desktop_settings","args":{"settings":)") + c.settings +
                           "}}");
  ASSERT_TRUE(answer.resolved) << answer.value.dump();
  EXPECT_EQ(answer.value["settings"], to_json(c.want));
  EXPECT_EQ(get_settings(state), c.want);
  EXPECT_EQ(read_file(file()), settings_file_text(c.want));
  EXPECT_EQ(take_wakes(state), c.woken);
}

// The usual starting point for the save, lock and view tests: a folder that is being watched.
const Settings kWatching = with([](Settings& s) {
  s.scanFolder = "/srv/scans";
  s.watchEnabled = true;
});

// A save replaces the settings as a whole, so leaving a key out resets it. The exception is
// closeToTrayExplained: once it is true, it stays true even if the page sends false.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveDesktopSettings,
    ::testing::Values(
        SaveCase{"the_same_folder_and_watch_wake_only_the_alerts", kWatching,
                 R"({"scanFolder": "/srv/scans", "watchEnabled": true, "checkIntervalMinutes": 9})",
                 with([](Settings& s) {
                   s = kWatching;
                   // The interval differs but the folder and watchEnabled do not, so the watcher
                   // and the uploader are left asleep.
                   s.checkIntervalMinutes = 9;
                 }),
                 {false, true, false, false}},
        SaveCase{"another_folder_wakes_the_watcher_and_the_uploader", kWatching,
                 R"({"scanFolder": "/srv/other", "watchEnabled": true})",
                 with([](Settings& s) {
                   // A change of folder alone is enough to wake the watcher and the uploader;
                   // watching stays on throughout.
                   s.scanFolder = "/srv/other";
                   s.watchEnabled = true;
                 }),
                 {false, true, true, true}},
        SaveCase{"watching_off", kWatching, R"({"scanFolder": "/srv/scans"})",
                 with([](Settings& s) { s.scanFolder = "/srv/scans"; }), {false, true, true, true}},
        SaveCase{"a_folder_where_there_was_none", Settings{}, R"({"scanFolder": "/srv/scans"})",
                 with([](Settings& s) { s.scanFolder = "/srv/scans"; }), {false, true, true, true}},
        SaveCase{"the_same_folder_once_trimmed", kWatching,
                 R"({"scanFolder": "  /srv/scans  ", "watchEnabled": true})", kWatching, {false, true, false, false}},
        SaveCase{"quarro_on", Settings{}, R"({"quarroEnabled": true})",
                 with([](Settings& s) { s.quarroEnabled = true; }), {true, true, false, false}},
        // Missing keys take their defaults, not the current values.
        SaveCase{"leaving_quarro_out_turns_it_off", with([](Settings& s) { s.quarroEnabled = true; }), "{}",
                 Settings{}, {true, true, false, false}},
        SaveCase{"the_close_notice_stays_explained", with([](Settings& s) { s.closeToTrayExplained = true; }),
                 R"({"closeToTrayExplained": false})", with([](Settings& s) { s.closeToTrayExplained = true; }),
                 {false, true, false, false}},
        SaveCase{"limits_and_blanks", Settings{},
                 R"({"lockAfterMinutes": 10000, "checkIntervalMinutes": 0, "scanFolder": "   ", "watchEnabled": true})",
                 with([](Settings& s) {
                   // The blank folder becomes none, and watching goes off with it. Both are then
                   // what they were before the call, so neither the watcher nor the uploader is
                   // woken although the page sent a folder and true.
                   s.lockAfterMinutes = 480;
                   s.checkIntervalMinutes = 1;
                 }),
                 {false, true, false, false}},
        SaveCase{"the_array_form", Settings{}, R"([false, false])",
                 with([](Settings& s) {
                   // Two elements set the first two fields; the other seven take their defaults.
                   s.keepRunningInTray = false;
                   s.startMinimised = false;
                 }),
                 {false, true, false, false}}),
    [](const ::testing::TestParamInfo<SaveCase>& param) { return std::string(param.param.name); });

struct RefusedCase {
  const char* name;
  const char* args;  // the call's args object, as the page's text has it
  const char* message;
};

class RefusedSettingsArgument : public SettingsTest, public ::testing::WithParamInterface<RefusedCase> {};

// A refusal has to come before anything is written: no file appears, the state keeps its defaults
// and no signal is raised.
TEST_P(RefusedSettingsArgument, RejectsWithTheChannelsMessageAndChangesNothing) {
  const auto& c = GetParam();
  // The arguments are pasted in as text. Built as a JSON object, a repeated key would be lost
  // before the channel's reader could see it.
  const auto answer = call(std::string(R"({"id":3,"cmd":"save_desktop_settings","args":)") + c.args + "}");
  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(answer.value, c.message);
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_EQ(get_settings(state), Settings{});
  EXPECT_EQ(take_wakes(state), (Woken{false, false, false, false}));
}

// A macro rather than a constant, so that the compiler can join it with the literal that follows.
#define SETTINGS_ARG "invalid args `settings` for command `save_desktop_settings`: "
// The expected messages name an array element by the field at its position: -5 in fourth place is
// reported as checkIntervalMinutes. A missing argument has a wording of its own, without the
// common prefix.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedSettingsArgument,
    ::testing::Values(
        RefusedCase{"missing", "{}", "command save_desktop_settings missing required key settings"},
        // The channel's reader keeps the last copy; the settings reader still refuses both.
        RefusedCase{"a_key_given_twice", R"({"settings":{"quarroEnabled":false,"quarroEnabled":true}})",
                    SETTINGS_ARG "the key `quarroEnabled` is given twice"},
        RefusedCase{"the_argument_given_twice", R"({"settings":{},"settings":{"quarroEnabled":true}})",
                    SETTINGS_ARG "the key `settings` is given twice"},
        RefusedCase{"a_flag_as_text", R"({"settings":{"startMinimised":"yes"}})",
                    SETTINGS_ARG "`startMinimised`: invalid type: string \"yes\", expected a boolean"},
        RefusedCase{"a_fraction", R"({"settings":{"checkIntervalMinutes":1.5}})",
                    SETTINGS_ARG "`checkIntervalMinutes`: invalid type: floating point `1.5`, expected a whole "
                                 "number of minutes, 0 or more"},
        RefusedCase{"negative", R"({"settings":[true,true,true,-5]})",
                    SETTINGS_ARG "`checkIntervalMinutes`: invalid value: integer `-5`, expected a whole number of "
                                 "minutes, 0 or more"},
        RefusedCase{"ten_elements", R"({"settings":[true,true,true,5,false,null,false,15,false,true]})",
                    SETTINGS_ARG "invalid length 10, expected at most 9 elements"},
        RefusedCase{"null", R"({"settings":null})",
                    SETTINGS_ARG "invalid type: null, expected the desktop settings as an object or an array"}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

// The key a is repeated inside x, an argument that the command does not read. Only repeats inside
// settings, or of settings itself, lead to a refusal.
TEST_F(SettingsTest, AKeyRepeatedInAnotherArgumentDoesNotMatter) {
  const auto answer =
      call(R"({"id":4,"cmd":"save_desktop_settings","args":{"settings":{"quarroEnabled":true},"x":{"a":1,"a":2}}})");
  ASSERT_TRUE(answer.resolved) << answer.value.dump();
  EXPECT_TRUE(get_settings(state).quarroEnabled);
}

// The same settings are put on file and into the state first, so that a change to either would be
// noticed after the refused save.
TEST_F(SettingsTest, WhileLockedASaveIsRefusedAndTheViewStillAnswers) {
  ASSERT_EQ(save_settings(app, kWatching), std::nullopt);
  set_settings(state, kWatching);
  state.lock.locked = true;

  const auto refused = call(R"({"id":1,"cmd":"save_desktop_settings","args":{"settings":{"quarroEnabled":true}}})");
  EXPECT_FALSE(refused.resolved);
  EXPECT_EQ(refused.value, std::string(kLockedRefusal));
  EXPECT_EQ(get_settings(state), kWatching);
  EXPECT_EQ(read_file(file()), settings_file_text(kWatching));
  EXPECT_EQ(take_wakes(state), (Woken{false, false, false, false}));

  // The lock blocks saving but not reading: the view still gives the settings, unchanged by the
  // refused call.
  const auto view = call(R"({"id":2,"cmd":"load_desktop_settings","args":{}})");
  ASSERT_TRUE(view.resolved);
  EXPECT_EQ(view.value["settings"], to_json(kWatching));
}

// ---- the close path

// A writer that holds the first write until the test lets it go.
class HeldWriter {
 public:
  std::error_code write(const std::filesystem::path& path, std::string_view text) {
    {
      std::unique_lock lock(mutex_);
      // Only the first call sees 0 and stops here; later writes go straight on, even while the
      // first is still held.
      if (writes_++ == 0) {
        entered_ = true;
        changed_.notify_all();
        // Waiting gives up the mutex, so release() and further writers can get in. Because the
        // flag is checked, a release that came earlier is not missed.
        changed_.wait(lock, [this] { return released_; });
      }
    }
    // The real write happens outside the lock, so a slow one does not hold up the other callers.
    return platform::write_file_atomically(path, text);
  }
  // Returns once the first write has begun, also if that was before this call.
  void await_first() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return entered_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int writes_ = 0;
  bool entered_ = false;
  bool released_ = false;
};

// Each side writes the settings as a whole. If one of them wrote a copy taken before the other's
// change, that change would be lost, so the test puts the close path in the middle of a save and
// expects both flags at the end.
TEST_F(SettingsTest, TheClosePathAndASaveRacingItKeepBothChanges) {
  HeldWriter held;
  // The lambda refers to held, which is declared first and so is still there when this replacement
  // is destroyed.
  ScopedSettingsWriter use([&held](const std::filesystem::path& path, std::string_view text) {
    return held.write(path, text);
  });
  auto saving = std::async(std::launch::async, [this] {
    return save_desktop_settings(app, state, with([](Settings& s) { s.quarroEnabled = true; }));
  });
  held.await_first();  // the save has read the old settings and is writing the file

  // Runs while the save's write is held. It must not wait for that save, because the release comes
  // only afterwards on this same thread.
  record_close_to_tray_explained(app, state);
  EXPECT_TRUE(get_settings(state).closeToTrayExplained);  // at once: the next close explains nothing
  held.release();
  ASSERT_TRUE(std::holds_alternative<Settings>(saving.get()));
  // The close path's own save may still be outstanding, so the file is compared only once it has
  // been flushed.
  flush_close_path_saves();

  const Settings both = with([](Settings& s) {
    s.quarroEnabled = true;
    s.closeToTrayExplained = true;
  });
  EXPECT_EQ(get_settings(state), both);
  EXPECT_EQ(read_file(file()), settings_file_text(both));
  EXPECT_EQ(load_settings(app), both);
}

// The close path returns no result to its caller, so a failed write is reported in the log. Unlike
// a failed save command, it keeps its change in the state.
TEST_F(SettingsTest, TheClosePathLogsAFailedSave) {
  write_file(file().parent_path(), "in the way");
  ::testing::internal::CaptureStderr();
  record_close_to_tray_explained(app, state);
  // Flushed before the capture ends, or the line might be written too late to be seen.
  flush_close_path_saves();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[window] Could not create " + file().parent_path().string() + ": Not a directory\n");
  EXPECT_TRUE(get_settings(state).closeToTrayExplained);
  EXPECT_EQ(take_wakes(state), (Woken{false, false, false, false}));
}

// ---- the view

TEST_F(SettingsTest, TheViewCopiesEachPartInThePagesOrder) {
  // The parts are set to values that can be told apart, so that a field copied from the wrong
  // place shows in the comparison.
  set_settings(state, kWatching);
  set_server_url(state, "https://vantrelle.com");
  set_access_token(state, "a1");
  state.alerts.sessionExpired = true;
  // The sixth value, true here, has no counterpart in the view: lastCheck carries only the five
  // keys listed below.
  state.alerts.last.write(alerts::CheckResult{1'700'000'000'123, false, "The server did not answer.", 4, 1, true});
  state.watcher.status.write(scan::WatchStatus{1'700'000'000'456, true, "Watching /srv/scans: 3 files.", 3});
  state.queue.stored.with([](scan::Stored& stored) {
    // One waiting, two failed and one landed item make the counts 1, 0, 1 and 2; sending is listed
    // although no item is in that state.
    for (auto item_state : {scan::ItemState::waiting, scan::ItemState::failed, scan::ItemState::failed,
                            scan::ItemState::landed}) {
      scan::QueueItem item;
      item.state = item_state;
      stored.items.push_back(item);
    }
  });
  // Depends on the machine, so the expected value is asked for here; without such a folder the
  // view has null.
  const auto suggested = scan::default_scan_folder();

  // The start-at-login state is handed in, so this test needs no entry on disk. Its three flags
  // appear as startAtLogin, startAtLoginKnown and startAtLoginLocked.
  const Json view = settings_view(state, StartAtLoginState{true, true, false});
  const Json want = {
      {"settings", to_json(kWatching)},
      {"startAtLogin", true},
      {"startAtLoginKnown", true},
      {"startAtLoginLocked", false},
      {"packaged", false},
      {"serverUrl", "https://vantrelle.com"},
      {"signedIn", true},
      {"sessionExpired", true},
      {"lastCheck",
       {{"at", 1'700'000'000'123ULL}, {"ok", false}, {"message", "The server did not answer."}, {"alerts", 4},
        {"newAlerts", 1}}},
      {"appVersion", "1.16.0"},
      {"minIntervalMinutes", 1},
      {"maxIntervalMinutes", 1440},
      {"watchStatus",
       {{"at", 1'700'000'000'456ULL}, {"ok", true}, {"message", "Watching /srv/scans: 3 files."}, {"files", 3}}},
      {"queue", {{"waiting", 1}, {"sending", 0}, {"landed", 1}, {"failed", 2}}},
      {"suggestedScanFolder", suggested ? Json(suggested->string()) : Json(nullptr)},
      {"maxLockAfterMinutes", 480},
  };
  EXPECT_EQ(view.dump(), want.dump());  // dumped: the key order counts

  // Before any check or watch, signed out, an empty token: nulls and false.
  set_access_token(state, "");
  state.alerts.last.write(std::nullopt);
  state.watcher.status.write(std::nullopt);
  const Json empty = settings_view(state, StartAtLoginState{});
  EXPECT_EQ(empty["signedIn"], false);
  EXPECT_EQ(empty["lastCheck"], nullptr);
  EXPECT_EQ(empty["watchStatus"], nullptr);
  EXPECT_EQ(empty["startAtLoginKnown"], false);
}

// Covers what the view test hands in ready-made: the load command has to find and read the entry
// file itself. The Exec line written below names the same program as set_program.
TEST_F(SettingsTest, TheLoadCommandReadsTheStartAtLoginEntry) {
  startup.set_program("/opt/vantrelle/pommeray");
  write_file(startup.entry_file(app.identifier()),
             "[Desktop Entry]\nType=Application\nName=Vantrelle\nExec=\"/opt/vantrelle/pommeray\" --autostart\n");
  const auto answer = call(R"({"id":1,"cmd":"load_desktop_settings","args":{}})");
  ASSERT_TRUE(answer.resolved);
  EXPECT_EQ(answer.value["startAtLogin"], true);
  EXPECT_EQ(answer.value["startAtLoginKnown"], true);
  EXPECT_EQ(answer.value["settings"], to_json(Settings{}));
}

// GLib reads XDG_CONFIG_HOME once per process, so the program without a config folder runs in
// a fresh one.
TEST(SettingsWithoutAConfigFolder, SavingSaysSoAndNothingIsWrittenWhereverTheProgramStarted) {
  // In this style the death test starts the test program anew instead of only forking, which gives
  // GLib a process that has not read the variable yet. The new process runs this test from its
  // beginning, so the lines up to EXPECT_EXIT are executed there as well.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
  const std::string kept = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  const auto started_in = std::filesystem::temp_directory_path() / "pommeray-no-config-folder";
  std::filesystem::remove_all(started_in);
  // The child makes this its working directory. If the relative path were resolved against it, a
  // folder named relative would appear here, and the child looks for exactly that.
  std::filesystem::create_directories(started_in);
  ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
  // The child reports through its exit code, which is 0 only if all its checks held. They are
  // combined with &=, so a failed one does not stop the rest, and the refusal is printed to stderr
  // to appear in a failure report. Loading has to give the defaults even though there is no folder
  // to read from.
  EXPECT_EXIT(
      {
        bool ok = ::chdir(started_in.c_str()) == 0;
        FakeApp app("com.pommeray.desktop");
        const auto refused = save_settings(app, Settings{});
        ok &= refused == "This machine has no config folder to save into: its base folder \"relative/config\" is "
                         "not an absolute path";
        if (refused) std::fprintf(stderr, "%s\n", refused->c_str());
        ok &= load_settings(app) == Settings{};
        ok &= !std::filesystem::exists(started_in / "relative");
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  std::filesystem::remove_all(started_in);
}

}  // namespace
}  // namespace pommeray::app
