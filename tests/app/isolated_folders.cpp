// Every app test runs with configuration and data folders of its own, set before anything
// asks GLib for them (it remembers the first answer), so no test touches the user's files.
// They are removed when the test process ends.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string g_root;

const bool kIsolated = [] {
  std::string pattern = (std::filesystem::temp_directory_path() / "pommeray-app-tests-XXXXXX").string();
  if (const char* root = ::mkdtemp(pattern.data())) {
    g_root = root;
    ::setenv("XDG_CONFIG_HOME", (g_root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (g_root + "/data").c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(g_root, ignored);
    });
  }
  return true;
}();

}  // namespace
