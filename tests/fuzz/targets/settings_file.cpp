// desktop-settings.json as load_settings reads it from disk, and the save that writes it back.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/settings.h"
#include "base/strict_json.h"
#include "platform/fakes/fake_app.h"
#include "tests/fuzz/check.h"

using namespace pommeray;
namespace fs = std::filesystem;

namespace {

platform::fakes::FakeApp* g_app = nullptr;

std::error_code write_plainly(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return out ? std::error_code() : std::make_error_code(std::errc::io_error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A private configuration folder, named before GLib first looks it up; in memory where the
  // system has it (a file rewritten in place on ext4 is flushed at each close).
  std::error_code ignored;
  const fs::path base = fs::is_directory("/dev/shm", ignored) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string folder = (base / "pommeray-fuzz-settings-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) std::abort();
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  static const fs::path made = folder;
  std::atexit([] {
    std::error_code ignored_too;
    fs::remove_all(made, ignored_too);
  });
  g_app = new platform::fakes::FakeApp();
  fs::create_directories(std::get<fs::path>(app::settings_path(*g_app)).parent_path());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz::text_of(data, size);
  const auto path = std::get<fs::path>(app::settings_path(*g_app));
  FUZZ_CHECK(!write_plainly(path, text));
  const app::Settings loaded = app::load_settings(*g_app);

  // The defaults for a file that gives a key twice.
  const auto reading = base::read_json_reporting(text, {base::kDefaultJsonDepth, false});
  if (!reading.repeated.empty()) FUZZ_CHECK(loaded == app::Settings{});
  // What it reads is normalised already.
  FUZZ_CHECK(app::normalise_settings(loaded) == loaded);

  // Saved the program's way (without the flushes), it reads back the same.
  const app::ScopedSettingsWriter writer(write_plainly);
  FUZZ_CHECK(!app::save_settings(*g_app, loaded));
  FUZZ_CHECK(app::load_settings(*g_app) == loaded);
  return 0;
}
