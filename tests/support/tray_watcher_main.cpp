// A tray host for the end-to-end tests: owns org.kde.StatusNotifierWatcher on the session
// bus of its environment, writes "ready" once it does and "registered {service}" for each
// item that registers, and leaves the bus when its standard input closes.
#include <cstdio>
#include <iostream>
#include <string>

#include "tests/support/tray_watcher.h"

int main() {
  pommeray::testing_support::TrayWatcher watcher({.host_registered = true, .on_register = [](const auto& r) {
                                                    std::printf("registered %s\n", r.service.c_str());
                                                    std::fflush(stdout);
                                                  }});
  if (!watcher.owns_name()) {
    std::fprintf(stderr, "could not own org.kde.StatusNotifierWatcher\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
  }
  return 0;
}
