// The client id file, the machine name and the three header values.
#include "bridge/identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <map>
#include <regex>
#include <ostream>
#include <string>

#include "base/fakes/fake_clock.h"
#include "bridge/fakes/fake_shell_link.h"
#include "tests/support/files.h"

namespace pommeray::bridge {
namespace {

namespace fs = std::filesystem;
using pommeray::testing::read_file;
using pommeray::testing::write_file;

// Thirty-two lower-case hexadecimal digits, the form looks_like_id accepts. The tables bend this
// value into near misses: substr(1) leaves 31 digits and an appended "0" makes 33.
constexpr const char* kId = "0123456789abcdef0123456789abcdef";

// Takes a string rather than a char because "é" is two bytes in UTF-8, so std::string(70, 'x') has
// no equivalent for it. A count of zero or less gives an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// regex_match has to cover the whole text, so a trailing line end, a 33rd digit or an upper-case
// letter makes this false.
bool looks_like_id(const std::string& text) { return std::regex_match(text, std::regex("[0-9a-f]{32}")); }

// Names the folder after the running test, so it must be called from inside one:
// current_test_info() is null elsewhere. Parameterized names contain slashes, as in
// "Table/ClientIdFile", which would otherwise split into nested folders. Whatever an earlier run
// left is removed first, so a second call within the same test also wipes the first call's files.
fs::path fresh_folder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  std::replace(name.begin(), name.end(), '/', '-');
  const fs::path folder = fs::path(::testing::TempDir()) / ("pommeray-bridge-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// ---- the file

struct FileCase {
  // Also becomes the last part of the test's name, so it must be unique in its table and hold only
  // letters, digits and underscores.
  const char* name;
  std::string content;
  // True when kId must come back and the file must keep its bytes; false when a new id must take
  // the file's place.
  bool kept;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of a dump of the struct's bytes.
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }
class ClientIdFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(ClientIdFile, KeepsAValidIdUntouchedAndReplacesAnythingElse) {
  const auto& c = GetParam();
  const fs::path folder = fresh_folder();
  const fs::path file = folder / "quarro-client-id";
  write_file(file, c.content);

  ::testing::internal::CaptureStderr();
  // Stderr is captured around the call because replacing a bad file is as silent as keeping a good
  // one.
  const auto id = load_or_create_client_id(folder);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  ASSERT_TRUE(id);
  if (c.kept) {
    EXPECT_EQ(*id, kId);
    // Compared with the original content and not with kId: for "line_end_after" the returned id is
    // trimmed while the file still ends in "\r\n".
    EXPECT_EQ(read_file(file), c.content);
  } else {
    EXPECT_TRUE(looks_like_id(*id)) << *id;
    // Rules out a repaired id. Lower-casing "one_upper_case_digit" or cutting "thirty_three" to 32
    // digits would both give kId again.
    EXPECT_NE(*id, kId);
    // The new file holds the bare id, with no line end after it.
    EXPECT_EQ(read_file(file), *id);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClientIdFile,
    ::testing::Values(FileCase{"exact", kId, true}, FileCase{"line_end_after", std::string(kId) + "\r\n", true},
                      FileCase{"blanks_around", std::string("  ") + kId + "\t", true},
                      FileCase{"one_upper_case_digit", "0123456789abcdeF0123456789abcdef", false},
                      FileCase{"thirty_one", std::string(kId).substr(1), false},
                      FileCase{"thirty_three", std::string(kId) + "0", false},
                      FileCase{"not_utf8", std::string(kId) + "\xff", false}, FileCase{"empty", "", false},
                      FileCase{"json", std::string("\"") + kId + "\"", false}),
    [](const auto& info) { return info.param.name; });

TEST(ClientIdFolder, AMissingTreeIsMadeAndTheIdKeptAcrossLookups) {
  // fresh_folder makes just the outer folder, so the call under test has to create both levels
  // below it.
  const fs::path folder = fresh_folder() / "share" / "com.pommeray.desktop";
  const auto first = load_or_create_client_id(folder);
  ASSERT_TRUE(first && looks_like_id(*first));
  EXPECT_EQ(read_file(folder / "quarro-client-id"), *first);
  // A second id generated here would differ from the first, so equality shows that the saved one
  // was read back.
  EXPECT_EQ(load_or_create_client_id(folder), first);
}

TEST(ClientIdFolder, WithoutAFolderTheIdLastsForTheRun) {
  ::testing::internal::CaptureStderr();
  // With no folder there is nowhere to save, yet an id still comes back, along with one line on
  // stderr.
  const auto id = load_or_create_client_id(std::nullopt);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[quarro] there is no app data folder for this computer's Quarro id, so it lasts until the app quits\n");
  EXPECT_TRUE(id && looks_like_id(*id));
}

TEST(ClientIdFolder, AFolderThatCannotBeWrittenStillGivesAnId) {
  // A regular file stands where the folder should be. Nothing can be created beneath it, whatever
  // rights the user running the tests has, which changing permissions would not guarantee.
  const fs::path blocker = fresh_folder() / "a-file";
  write_file(blocker, "not a folder");
  const fs::path file = blocker / "quarro-client-id";

  ::testing::internal::CaptureStderr();
  const auto id = load_or_create_client_id(blocker);
  const std::string log = ::testing::internal::GetCapturedStderr();

  EXPECT_TRUE(id && looks_like_id(*id));
  // Checked only up to the colon, since the system's own error wording follows and differs between
  // platforms.
  EXPECT_TRUE(log.starts_with("[quarro] could not save this computer's Quarro id in " + file.string() +
                              ", so it lasts until the app quits: "))
      << log;
  // One line feed means the failure is reported once and the system's wording adds no further
  // line.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

// ---- the cache

class ClientIdCache : public ::testing::Test {
 protected:
  // Must stay declared before link and state, because members are initialized in declaration order
  // and both are built from it.
  base::fakes::FakeClock clock;
  fakes::FakeShellLink link{clock, platform::HttpClient::build()};
  QuarroState state{clock};
};

TEST_F(ClientIdCache, WithoutADataFolderBothLinesAreWrittenAndTheIdHoldsForTheRun) {
  // A string gives the reason there is no folder, and a path gives the folder. The type is spelled
  // out because a bare literal converts to fs::path as well.
  link.set_data_folder(std::string("no home folder"));
  ::testing::internal::CaptureStderr();
  // The first line carries the reason set above; the second is the one load_or_create_client_id
  // writes when it gets no folder.
  const auto id = quarro_client_id(link, state);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[quarro] this computer has no app data folder for its Quarro id: no home folder\n"
            "[quarro] there is no app data folder for this computer's Quarro id, so it lasts until the app quits\n");
  ASSERT_TRUE(id);
  ::testing::internal::CaptureStderr();
  // The same id with nothing logged shows that the value kept in state is used. Another lookup
  // would repeat both lines and make a different id.
  EXPECT_EQ(quarro_client_id(link, state), id);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(ClientIdCache, TwoAskingAtOnceOnAFreshComputerGetOneId) {
  const fs::path folder = fresh_folder() / "fresh";
  link.set_data_folder(folder);
  // std::launch::async forces a separate thread. Under the default policy the call could wait for
  // get() and the two would run one after the other.
  auto first = std::async(std::launch::async, [&] { return quarro_client_id(link, state); });
  auto second = std::async(std::launch::async, [&] { return quarro_client_id(link, state); });
  const auto a = first.get();
  const auto b = second.get();
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  // The file must agree with what both callers received, so neither may overwrite it with an id of
  // its own.
  EXPECT_EQ(read_file(folder / "quarro-client-id"), *a);
  // The file is not read again once the id is cached.
  write_file(folder / "quarro-client-id", kId);
  // kId is valid, so a second read of the file would accept it and return it instead of a.
  EXPECT_EQ(quarro_client_id(link, state), a);
}

// ---- the machine name

struct MachineCase {
  const char* name;
  std::map<std::string, std::string> environment;
  // What the host name lookup returns; nullopt means that it finds none.
  std::optional<std::string> host;
  std::optional<std::string> want;
};
void PrintTo(const MachineCase& c, std::ostream* out) { *out << c.name; }
class MachineName : public ::testing::TestWithParam<MachineCase> {};

TEST_P(MachineName, TakesTheFirstNameGiven) {
  const auto& c = GetParam();
  // Keeps an unset variable (nullopt) apart from one set to an empty string. The "none" case
  // depends on the latter being passed over too.
  const EnvReader getenv = [&](const char* name) -> std::optional<std::string> {
    const auto found = c.environment.find(name);
    if (found == c.environment.end()) return std::nullopt;
    return found->second;
  };
  EXPECT_EQ(machine_name(getenv, [&] { return c.host; }), c.want);
}

// The order is COMPUTERNAME, HOSTNAME, then the host lookup, and a blank or non-UTF-8 value passes
// the turn to the next. Names are trimmed and cut to 64 characters, not bytes: 70 times "é" is 140
// bytes and keeps 128 of them, where a cut at 64 bytes would leave 32 letters.
INSTANTIATE_TEST_SUITE_P(
    Table, MachineName,
    ::testing::Values(
        MachineCase{"computername_first", {{"COMPUTERNAME", "DESK-1"}, {"HOSTNAME", "other"}}, "host", "DESK-1"},
        MachineCase{"blank_computername", {{"COMPUTERNAME", "  \t"}, {"HOSTNAME", " desk-2 "}}, "host", "desk-2"},
        MachineCase{"not_utf8_skipped", {{"COMPUTERNAME", "DESK\xff"}, {"HOSTNAME", "desk-3"}}, "host", "desk-3"},
        MachineCase{"host_name_last", {}, "box", "box"}, MachineCase{"none", {{"HOSTNAME", ""}}, std::nullopt, std::nullopt},
        MachineCase{"seventy_characters", {{"COMPUTERNAME", std::string(70, 'm')}}, "host", std::string(64, 'm')},
        MachineCase{"cut_by_characters", {{"COMPUTERNAME", repeat("é", 70)}}, "host", repeat("é", 64)}),
    [](const auto& info) { return info.param.name; });

// ---- the header values

struct HeaderCase {
  const char* name;
  std::optional<std::string> client;
  std::optional<std::string> machine;
  std::string version;
  // In the three expected values, nullopt means that the header is left out.
  std::optional<std::string> want_client;
  std::optional<std::string> want_machine;
  std::optional<std::string> want_version;
};
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }
class HeaderValues : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderValues, CleansOrLeavesOut) {
  const auto& c = GetParam();
  const QuarroHeaders headers = quarro_header_values(c.client, c.machine, c.version);
  EXPECT_EQ(headers.client, c.want_client);
  EXPECT_EQ(headers.machine, c.want_machine);
  EXPECT_EQ(headers.version, c.want_version);
}

// The machine name is cleaned and the version is judged whole. "Büro-PC" becomes "Bro-PC", but a
// line end, NUL or delete inside a version drops that header, while an inner tab stays. Trimming
// comes after the cut: 79 letters plus " tail" is cut at 80 to 79 letters and a blank, and then
// loses the blank. The explicit length 7 keeps the characters after the NUL, where a plain literal
// would stop.
INSTANTIATE_TEST_SUITE_P(
    Table, HeaderValues,
    ::testing::Values(
        HeaderCase{"all_plain", kId, "DESK-1", "1.16.0", kId, "DESK-1", "1.16.0"},
        HeaderCase{"none_given", std::nullopt, std::nullopt, "", std::nullopt, std::nullopt, std::nullopt},
        HeaderCase{"client_trimmed", std::string(" ") + kId + "\n", std::nullopt, "1", kId, std::nullopt, "1"},
        HeaderCase{"client_upper_case", "0123456789ABCDEF0123456789abcdef", std::nullopt, "1", std::nullopt,
                   std::nullopt, "1"},
        HeaderCase{"machine_loses_letters_past_ascii", std::nullopt, "Büro-PC", "1", std::nullopt, "Bro-PC", "1"},
        HeaderCase{"machine_only_past_ascii", std::nullopt, "ÄÖÜ", "1", std::nullopt, std::nullopt, "1"},
        HeaderCase{"machine_control_dropped_then_trimmed", std::nullopt, "\t desk \x7f", "1", std::nullopt, "desk",
                   "1"},
        HeaderCase{"machine_cut_at_80_then_trimmed", std::nullopt, std::string(79, 'm') + " tail", "1", std::nullopt,
                   std::string(79, 'm'), "1"},
        HeaderCase{"version_trimmed", std::nullopt, std::nullopt, " 1.16.0 ", std::nullopt, std::nullopt, "1.16.0"},
        HeaderCase{"version_with_line_end_inside", std::nullopt, std::nullopt, "1.16\n.0", std::nullopt,
                   std::nullopt, std::nullopt},
        HeaderCase{"version_with_nul", std::nullopt, std::nullopt, std::string("1.16\0.0", 7), std::nullopt,
                   std::nullopt, std::nullopt},
        HeaderCase{"version_with_delete", std::nullopt, std::nullopt, "1.16\x7f", std::nullopt, std::nullopt,
                   std::nullopt},
        HeaderCase{"version_with_tab_inside", std::nullopt, std::nullopt, "1.16\t.0", std::nullopt, std::nullopt,
                   "1.16\t.0"}),
    [](const auto& info) { return info.param.name; });

TEST(AddQuarroHeaders, AddsThePresentOnesInOrder) {
  platform::HttpRequest request;
  request.headers.push_back({"Accept", "application/json"});
  // The machine is absent and must leave no empty header behind, so the size is the existing
  // Accept plus two. Accept keeps index 0 because the new ones are appended.
  add_quarro_headers(request, QuarroHeaders{kId, std::nullopt, "1.16.0"});
  ASSERT_EQ(request.headers.size(), 3u);
  EXPECT_EQ(request.headers[1].name, "x-quarro-client");
  EXPECT_EQ(request.headers[1].value, kId);
  EXPECT_EQ(request.headers[2].name, "x-quarro-version");
  EXPECT_EQ(request.headers[2].value, "1.16.0");
}

}  // namespace
}  // namespace pommeray::bridge
