#pragma once
#include <optional>
#include <string>

#include "app/run_app.h"

namespace pommeray::platform {
class AppHandle;
class DesktopHost;
}

namespace pommeray::app {

struct AppState;

// The setup step: runs once on the main thread when the loop is ready.
// Returns the error that stops the start, if any.
std::optional<std::string> setup_app(platform::DesktopHost& host, AppState& state, const LaunchOptions& launch);

// Reads the scan queue on the blocking pool, then starts the watcher and the uploader on the
// main thread, unless stop_loops was asked in the meantime. state.scan_link is set already.
void start_scanning(platform::AppHandle& host, AppState& state);

// A later launch handed its command line to this running instance.
void on_second_instance(platform::DesktopHost& host, AppState& state, int argc, char** argv, const char* cwd);

}  // namespace pommeray::app
