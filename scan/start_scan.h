#pragma once
// What starting the scanner program answers.
#include <string>

namespace pommeray::scan {

struct StartScanReply {
  bool opened = false;
  std::string message;
};

}  // namespace pommeray::scan
