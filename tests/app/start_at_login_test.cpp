/*
 * Exercises switching start-at-login on and off, reading its state and repairing an old entry,
 * against a startup facility that keeps its entry in a test folder. Unpackaged cases write a
 * desktop entry to disk and compare the text or the state read from it. Packaged cases script the
 * portal's answer instead and check how it becomes a plain bool, a message for the user or a log
 * line. The last test goes through the command dispatcher, so argument decoding is covered as
 * well. The fixture empties the folder before each test, and table-driven tests that write entries
 * empty it again between cases.
 */
#include "app/start_at_login.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/dispatch.h"
#include "app/state.h"
#include "base/fakes/fake_clock.h"
#include "platform/fakes/fake_app.h"
#include "platform/fakes/fake_reply.h"
#include "platform/fakes/fake_startup_facility.h"
#include "platform/known_folders.h"
#include "tests/support/files.h"

namespace pommeray::app {
namespace {

using platform::AutostartEntry;
using platform::BackgroundAnswer;
using platform::BackgroundFailure;
using platform::fakes::FakeStartupFacility;

// The space in the path is what makes quoting matter: unquoted, the Exec line would be split after
// /opt/Vantrelle and name a different program.
constexpr const char* kProgram = "/opt/Vantrelle Desktop/pommeray";
constexpr const char* kUnquoted = "Exec=/opt/Vantrelle Desktop/pommeray --autostart\n";
constexpr const char* kQuoted = "Exec=\"/opt/Vantrelle Desktop/pommeray\" --autostart\n";

using pommeray::testing::read_file;
using pommeray::testing::write_file;

// Puts the given lines under a valid header, so a case differs from a working entry only in what
// it passes; an empty string gives an entry without Exec.
std::string entry(const std::string& lines) { return "[Desktop Entry]\nType=Application\nName=Vantrelle\n" + lines; }

class StartAtLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is on the real disk under a fixed name, so an entry left by an earlier test or an
    // aborted run would otherwise be read as this test's state.
    std::filesystem::remove_all(folder);
    startup.set_program(kProgram);
  }

  // The path comes from the facility itself, so the tests look at the same file that the code
  // under test reads and writes.
  std::filesystem::path file() { return startup.entry_file(app.identifier()); }

  std::variant<bool, std::string> set(bool enabled) { return set_start_at_login(app, state, enabled); }

  // Declaration order matters from here on: startup is built from folder, and use, declared last,
  // is destroyed first, while the facility it refers to is still alive.
  std::filesystem::path folder = platform::roaming_app_data_folder("start-at-login-tests");
  platform::fakes::FakeApp app{"com.pommeray.desktop"};
  base::fakes::FakeClock clock;
  AppState state{platform::HttpClient::build(), clock};
  FakeStartupFacility startup{folder};
  platform::fakes::ScopedStartupFacility use{startup};
};

TEST_F(StartAtLoginTest, SwitchingOnWritesAQuotedEntryAndReadsItBack) {
  // The first flag says whether the app starts at login and the second whether that could be found
  // out; the third stays false throughout these tests. With no file the answer is a known "off",
  // hence false, true.
  EXPECT_EQ(query_start_at_login(app), (StartAtLoginState{false, true, false}));
  EXPECT_EQ(set(true), (std::variant<bool, std::string>(true)));
  const std::string written = read_file(file());
  EXPECT_NE(written.find(kQuoted), std::string::npos) << written;
  EXPECT_NE(written.find("Icon=com.pommeray.desktop\n"), std::string::npos) << written;
  EXPECT_EQ(query_start_at_login(app), (StartAtLoginState{true, true, false}));

  // Switching off deletes the file instead of marking it disabled, which is why a second
  // switch-off has nothing to remove and answers with an error text instead of false.
  EXPECT_EQ(set(false), (std::variant<bool, std::string>(false)));
  EXPECT_FALSE(std::filesystem::exists(file()));
  // Like a Run value that is not there, there is nothing to delete.
  EXPECT_EQ(set(false), (std::variant<bool, std::string>("Could not turn starting at login off: No such file or directory")));
}

TEST_F(StartAtLoginTest, SwitchingOnReplacesADisabledEntry) {
  write_file(file(), entry(std::string(kQuoted) + "Hidden=true\n"));
  EXPECT_EQ(query_start_at_login(app), (StartAtLoginState{false, true, false}));
  // Switching on writes the entry afresh instead of editing it. A surviving Hidden=true would keep
  // the app from starting even though the call answered true.
  EXPECT_EQ(set(true), (std::variant<bool, std::string>(true)));
  EXPECT_EQ(read_file(file()).find("Hidden"), std::string::npos);
}

// An entry counts as on when it has the header and an Exec key and neither Hidden=true nor the
// GNOME switch set to false. Which program Exec names is not compared. Text that can't be parsed
// is still a known "off", so the second flag stays true and nothing is logged.
TEST_F(StartAtLoginTest, ReadingTheEntry) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: no file
    StartAtLoginState want;
  };
  const Case cases[] = {
      {"no entry", std::nullopt, {false, true, false}},
      {"this program", entry(kQuoted), {true, true, false}},
      {"another program still starts at login", entry("Exec=/usr/bin/other --autostart\n"), {true, true, false}},
      {"disabled by the user: Hidden", entry(std::string(kQuoted) + "Hidden=true\n"), {false, true, false}},
      {"disabled by the user: GNOME's switch", entry(std::string(kQuoted) + "X-GNOME-Autostart-enabled=false\n"),
       {false, true, false}},
      {"GNOME's switch on", entry(std::string(kQuoted) + "X-GNOME-Autostart-enabled=true\nHidden=false\n"),
       {true, true, false}},
      {"no Exec", entry(""), {false, true, false}},
      {"not a desktop entry", std::string("Exec=\"/opt/pommeray\" --autostart\n"), {false, true, false}},
      {"not a key file", std::string("\x01\x02 garbage"), {false, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    if (c.text) write_file(file(), *c.text);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(query_start_at_login(app), c.want);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
}

TEST_F(StartAtLoginTest, AnEntryThatCannotBeReadIsUnknownAndLogged) {
  // A folder of that name exists but can't be read as a file. That separates "unknown" from the
  // plain "off" of a missing file, and the second flag turns false.
  std::filesystem::create_directories(file());  // a folder where the file should be
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(query_start_at_login(app), (StartAtLoginState{false, false, false}));
  const std::string log = ::testing::internal::GetCapturedStderr();
  // rfind with position 0 matches only at the very start, so this is a prefix test; the rest of
  // the line is left open because it carries the underlying error.
  EXPECT_EQ(log.rfind("[settings] could not read the start-at-login state: ", 0), 0U) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);

  // The same folder also blocks the write, so the answer must hold the error text. The type is
  // asserted first because std::get would throw on the bool alternative.
  const auto answer = set(true);
  ASSERT_TRUE(std::holds_alternative<std::string>(answer));
  EXPECT_EQ(std::get<std::string>(answer).rfind("Could not turn starting at login on: ", 0), 0U);
}

// The repair acts only when the Exec value is exactly this program's path followed by --autostart,
// without quotes. A different path, an extra argument or a broken header leaves the file byte for
// byte as it was, and a missing file is not created.
TEST_F(StartAtLoginTest, TheRepairQuotesOnlyThisProgramsUnquotedEntry) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    std::optional<std::string> want;  // the file after; none: still no file
  };
  const std::string comment = "# written long ago\n";  // kept with the key under it
  const Case cases[] = {
      {"unquoted: quoted, the rest kept", entry(comment + kUnquoted + "Hidden=true\n"),
       entry(comment + kQuoted + "Hidden=true\n")},
      {"already quoted", entry(kQuoted), entry(kQuoted)},
      {"another path", entry("Exec=/usr/local/bin/pommeray --autostart\n"),
       entry("Exec=/usr/local/bin/pommeray --autostart\n")},
      {"other arguments", entry("Exec=/opt/Vantrelle Desktop/pommeray --autostart --verbose\n"),
       entry("Exec=/opt/Vantrelle Desktop/pommeray --autostart --verbose\n")},
      {"malformed", std::string("[Desktop Entry\n") + kUnquoted, std::string("[Desktop Entry\n") + kUnquoted},
      {"no entry", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the last case would still find the malformed file of the case before it and
    // could not show that no file is created.
    std::filesystem::remove_all(folder);
    if (c.text) write_file(file(), *c.text);
    ::testing::internal::CaptureStderr();
    repair_startup_entry(app.identifier());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    if (c.want) EXPECT_EQ(read_file(file()), *c.want);
    else EXPECT_FALSE(std::filesystem::exists(file()));
  }

  // Packaged: the portal keeps its own entry; nothing here is touched.
  std::filesystem::remove_all(folder);
  // This is the same unquoted line that the first case had rewritten, so only the packaged setting
  // can account for it staying unchanged.
  write_file(file(), entry(kUnquoted));
  startup.set_packaged(true);
  repair_startup_entry(app.identifier());
  EXPECT_EQ(read_file(file()), entry(kUnquoted));
}

TEST_F(StartAtLoginTest, WhileLockedNothingIsAsked) {
  state.lock.locked = true;
  // The refusal has to come before the choice between file and portal, so both ways are tried and
  // then both traces are checked: no entry on disk and no request recorded.
  for (bool packaged : {false, true}) {
    startup.set_packaged(packaged);
    EXPECT_EQ(set(true), (std::variant<bool, std::string>(std::string(kLockedRefusal))));
  }
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_TRUE(startup.requests().empty());
}

// The portal's answer is compared with what was asked for. {true, true} succeeds when switching
// on, but when switching off it means the app is still started, so it becomes a refusal. In a
// failure, the first flag picks the wording: true says the startup task was not found, false says
// the change was not made.
TEST_F(StartAtLoginTest, PackagedTheBackgroundPortalDecides) {
  using PortalAnswer = std::variant<BackgroundAnswer, BackgroundFailure>;
  struct Case {
    const char* name;
    bool enabled;
    PortalAnswer portal;
    std::variant<bool, std::string> want;
  };
  const Case cases[] = {
      {"on", true, BackgroundAnswer{true, true}, true},
      {"off", false, BackgroundAnswer{true, false}, false},
      {"the user said no: the refusal for switching on", true, BackgroundAnswer{false, false},
       std::string("Windows has starting at login turned off for Vantrelle, so it can't be turned on from here. Turn "
                   "it on in Windows Settings › Apps › Startup, where it may be listed as Pommeray. If it is grayed "
                   "out there, this computer's administrator decides it.")},
      {"held on: the refusal for switching off", false, BackgroundAnswer{true, true},
       std::string("This computer's administrator has Vantrelle start at login, so it can't be turned off from "
                   "here.")},
      {"no portal", true, BackgroundFailure{true, "The name is not activatable"},
       std::string("Could not turn starting at login on: Windows did not find this app's startup task: The name is "
                   "not activatable")},
      {"the request was cancelled", false, BackgroundFailure{false, "the request was cancelled"},
       std::string("Could not turn starting at login off: Windows would not turn it off: the request was cancelled")},
      {"the portal refused", true, BackgroundFailure{false, "the portal refused"},
       std::string("Could not turn starting at login on: Windows would not turn it on: the portal refused")},
  };
  startup.set_packaged(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The answer is copied into the callback, which ignores what was asked, so a case can pair a
    // request to switch off with an answer that stays on.
    startup.answer_portal_with([portal = c.portal](bool) { return portal; });
    EXPECT_EQ(set(c.enabled), c.want);
  }
  // One request per case, seven in all, refusals and failures included. It is an assertion because
  // the lines below index into the list.
  ASSERT_EQ(startup.requests().size(), std::size(cases));
  // The command line travels as separate arguments, so the path with its space needs no quotes
  // here, unlike in the entry file.
  EXPECT_EQ(startup.requests()[0].commandline, (std::vector<std::string>{kProgram, "--autostart"}));
  EXPECT_TRUE(startup.requests()[0].autostart);
  // Index 1 is the "off" case: switching off is also a request to the portal, with autostart
  // false.
  EXPECT_FALSE(startup.requests()[1].autostart);
  EXPECT_FALSE(std::filesystem::exists(file()));

  // An exception from the portal job must not escape the call; it comes back as text behind the
  // same prefix as the other failures.
  startup.throw_from_portal();
  EXPECT_EQ(set(true), (std::variant<bool, std::string>(
                           "Could not turn starting at login on: The startup check did not finish: the portal job was "
                           "cancelled")));
}

TEST_F(StartAtLoginTest, PackagedReadingTheState) {
  struct Case {
    const char* name;
    // Holds either the entry that was found or the reason why it could not be looked up. An empty
    // entry is a known "off" and logs nothing; a reason gives the unknown state and one log line.
    std::variant<AutostartEntry, std::string> portal_entry;
    StartAtLoginState want;
    std::string log;
  };
  const Case cases[] = {
      {"on", AutostartEntry{true, "flatpak run com.pommeray.desktop --autostart", false}, {true, true, false}, ""},
      {"no entry", AutostartEntry{}, {false, true, false}, ""},
      {"the host's folder out of sight", std::string("the desktop's autostart folder is not visible"),
       {false, false, false},
       "[settings] could not read the startup task: Windows would not say whether the app starts at login: the "
       "desktop's autostart folder is not visible\n"},
  };
  startup.set_packaged(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startup.set_portal_entry(c.portal_entry);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(query_start_at_login(app), c.want);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.log);
  }

  // A job that throws gives the same unknown state as a reason does, but its log line carries the
  // message about the unfinished check.
  startup.throw_from_portal();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(query_start_at_login(app), (StartAtLoginState{false, false, false}));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[settings] could not read the startup task: The startup check did not finish: the portal job was "
            "cancelled\n");
}

TEST_F(StartAtLoginTest, TheCommandDecodesAndAnswers) {
  struct Case {
    Json args;
    bool resolved;
    Json value;
  };
  // The order counts: the second case writes the entry that the third removes. Switching off first
  // would find no file and answer with an error. The first case is rejected while decoding, so it
  // leaves no entry behind.
  const Case cases[] = {
      {{{"enabled", "yes"}}, false,
       "invalid args `enabled` for command `set_start_at_login`: invalid type: string \"yes\", expected a boolean"},
      {{{"enabled", true}}, true, true},
      {{{"enabled", false}}, true, false},
  };
  for (const auto& c : cases) {
    auto reply = std::make_shared<platform::fakes::FakeReply>();
    ASSERT_TRUE(dispatch_command(app, state, platform::fakes::invocation("set_start_at_login", c.args, reply)));
    // The answer arrives through the shared reply, not as dispatch_command's return value, which
    // only has to be true here. The check below guards the dereferences after it.
    auto answer = reply->wait();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->resolved, c.resolved) << c.args.dump();
    EXPECT_EQ(answer->value, c.value) << c.args.dump();
  }
}

}  // namespace
}  // namespace pommeray::app
