#pragma once
#include <optional>
#include <string>

#include "app/run_app.h"

namespace pommeray::platform {
class DesktopHost;
}

namespace pommeray::app {

struct AppState;

// The setup step: runs once on the main thread when the loop is ready.
// Returns the error that stops the start, if any.
std::optional<std::string> setup_app(platform::DesktopHost& host, AppState& state, const LaunchOptions& launch);

// A later launch handed its command line to this running instance.
void on_second_instance(platform::DesktopHost& host, AppState& state, int argc, char** argv, const char* cwd);

}  // namespace pommeray::app
