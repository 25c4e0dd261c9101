/*
 * Checks the autostart entry's writer by reading its files back in several ways: split into
 * arguments with GLib's key-file and shell parsers, compared as raw text, and passed through
 * read_autostart_entry. The first test takes awkward program paths through write, launch parsing
 * and read. The others pin the exact file text, the replacement of Exec in an existing file, and
 * the refusal of paths an entry cannot hold. The tests work in folders obtained from fresh_folder.
 */
#include "platform/autostart_entry.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/test_folder.h"

namespace pommeray::platform {
namespace {

using testing_support::fresh_folder;
using testing_support::read_text;
using testing_support::write_text;

// What a desktop makes of an entry's Exec: the key file's string unescaping, then the field
// codes ("%%" is a literal "%"), then the quoting rules, which are the shell's double quotes.
std::vector<std::string> command_line_of(const std::filesystem::path& file) {
  GKeyFile* keys = g_key_file_new();
  std::vector<std::string> argv;
  // A file that does not load leaves argv empty, so the caller's comparison fails with a readable
  // difference instead of a crash.
  if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
    gchar* exec = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    std::string expanded;
    for (const char* c = exec; c != nullptr && *c != '\0'; ++c) {
      // Skips the first "%" of a pair and appends the second: "/srv/100%%/%%u" becomes
      // "/srv/100%/%u". Reading c[1] is in bounds even at the last character, where it is the
      // terminator.
      if (c[0] == '%' && c[1] == '%') ++c;
      expanded += *c;
    }
    g_free(exec);
    gchar** parsed = nullptr;
    // Unbalanced quotes or an empty text make the parser fail. parsed then stays null and there is
    // nothing to free.
    if (g_shell_parse_argv(expanded.c_str(), nullptr, &parsed, nullptr)) {
      for (gchar** arg = parsed; *arg != nullptr; ++arg) argv.emplace_back(*arg);
      g_strfreev(parsed);
    }
  }
  g_key_file_free(keys);
  return argv;
}

// desktop-file-validate's verdict, where it is installed.
bool valid_desktop_file(const std::filesystem::path& file) {
  gchar* validator = g_find_program_in_path("desktop-file-validate");
  if (validator == nullptr) return true;
  const gchar* argv[] = {validator, file.c_str(), nullptr};
  gchar* out = nullptr;
  gint status = 0;
  const bool ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDERR_TO_DEV_NULL, nullptr,
                                nullptr, &out, nullptr, &status, nullptr);
  // Any printed text fails the test, even with exit status zero. ADD_FAILURE does not return, so
  // the frees below still run.
  if (out != nullptr && *out != '\0') ADD_FAILURE() << out;
  g_free(out);
  g_free(validator);
  // status means something only if the process was started, hence the test of ran first.
  return ran && g_spawn_check_wait_status(status, nullptr);
}

TEST(AutostartEntry, TheExecLineStartsExactlyThisProgram) {
  const char* programs[] = {
      "/usr/bin/pommeray",
      "/opt/Vantrelle Desktop/pommeray",
      "/home/o'neil/\"quoted\"/pommeray",
      "/home/me/$HOME/${PATH}/pommeray",
      "/srv/100%/%u %f/pommeray",
      "/srv/`uname`/pommeray",
      "/srv/back\\slash\\\\twice/pommeray",
      "/srv/semi;colon & pipe | <angle> *star? #hash ~tilde (paren)/pommeray",
      "  /srv/leading blanks/pommeray",
      "/srv/Ünïcødé — “quotes”/pommeray",
  };
  const auto folder = fresh_folder("exec");
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    const auto file = autostart_entry_file_under(folder, "com.pommeray.desktop");
    // The same file name is used for every program, so from the second pass on this also replaces
    // an existing entry.
    ASSERT_EQ(write_autostart_entry(file, program, "Vantrelle", "com.pommeray.desktop"), std::nullopt);
    EXPECT_EQ(command_line_of(file), (std::vector<std::string>{program, "--autostart"}));
    const auto read = read_autostart_entry(file);
    ASSERT_TRUE(std::holds_alternative<AutostartEntry>(read));
    EXPECT_TRUE(std::get<AutostartEntry>(read).on());
    EXPECT_EQ(std::get<AutostartEntry>(read).exec, autostart_exec(program));
    EXPECT_TRUE(valid_desktop_file(file));
  }
}

TEST(AutostartEntry, TheFileIsAnAutostartEntryNamedAfterTheIdentifier) {
  const auto folder = fresh_folder("file");
  const auto file = autostart_entry_file_under(folder, "com.pommeray.desktop.dev");
  EXPECT_EQ(file, folder / "autostart" / "com.pommeray.desktop.dev.desktop");
  // The test does not create the "autostart" folder itself; the writer has to manage with only the
  // parent given.
  ASSERT_EQ(write_autostart_entry(file, "/a b/pommeray", "Vantrelle", "com.pommeray.desktop.dev"), std::nullopt);
  EXPECT_EQ(read_text(file),
            "[Desktop Entry]\nType=Application\nName=Vantrelle\nExec=\"/a b/pommeray\" --autostart\n"
            "Icon=com.pommeray.desktop.dev\n");
}

TEST(AutostartEntry, ReplacingExecKeepsTheRestAndAPathThatIsNotTextIsRefused) {
  const auto folder = fresh_folder("replace");
  const auto file = folder / "entry.desktop";
  // The comment, the localized name and the extra key have to survive, in their order; only the
  // Exec line may differ afterwards.
  write_text(file, "[Desktop Entry]\n# by hand\nName[de]=Vantrelle DE\nExec=old\nX-GNOME-Autostart-enabled=false\n");
  ASSERT_EQ(replace_autostart_exec(file, "\"/new path\" --autostart"), std::nullopt);
  EXPECT_EQ(read_text(file),
            "[Desktop Entry]\n# by hand\nName[de]=Vantrelle DE\nExec=\"/new path\" --autostart\n"
            "X-GNOME-Autostart-enabled=false\n");
  const auto read = std::get<AutostartEntry>(read_autostart_entry(file));
  // A new Exec does not switch the entry on again: the disabling key was kept, so on() stays
  // false.
  EXPECT_TRUE(read.disabled);
  EXPECT_FALSE(read.on());

  // A desktop entry holds UTF-8 without control characters.
  for (const char* program : {"/srv/\xff/pommeray", "/srv/tab\there/pommeray", "/srv/new\nline/pommeray"}) {
    EXPECT_EQ(write_autostart_entry(folder / "refused.desktop", program, "Vantrelle", "x"),
              "the program's path " + std::string(program) + " cannot be written into a desktop entry");
    // The refusal must come before anything is created, so no empty or partial file may remain.
    EXPECT_FALSE(std::filesystem::exists(folder / "refused.desktop"));
  }
}

}  // namespace
}  // namespace pommeray::platform
