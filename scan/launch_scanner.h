#pragma once
// Starting the desktop's document scanner so the user can scan at once.
#include <functional>
#include <optional>
#include <string>

#include "scan/start_scan.h"

namespace pommeray::scan {

// The program started in place of the scanner program the messages name.
inline constexpr const char* kScannerProgram = "simple-scan";

// Starts a program by name: none when it started, else the reason.
using StartProgram = std::function<std::optional<std::string>(const std::string& name)>;

// Never fails: when the scanner will not start, the reply says so and what to do instead.
StartScanReply launch_scanner(const StartProgram& start);
StartScanReply launch_scanner();

}  // namespace pommeray::scan
