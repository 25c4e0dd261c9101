#pragma once
#include <string>
#include <vector>

namespace pommeray::app {

inline constexpr int kExitStartupFailure = 101;

struct LaunchOptions {
  bool autostart = false;   // "--autostart", passed by the start-at-login entry
  bool automation = false;  // test builds: driven by WebKitWebDriver
  std::vector<char*> gtk_argv;  // what GTK and GApplication see
};

// Reads the command line; "--automation" is taken out (test builds only).
LaunchOptions read_launch_options(int argc, char** argv);

// The process entry's only call. Returns the process's exit status.
int run_app(int argc, char** argv);

}  // namespace pommeray::app
