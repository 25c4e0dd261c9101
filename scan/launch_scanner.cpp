/*
 * Turns the result of starting the scanner program into a sentence for the user; the overload
 * without arguments supplies the platform's own starter.
 */
#include "scan/launch_scanner.h"

#include "platform/program_launcher.h"
#include "scan/scan_folder.h"

namespace pommeray::scan {

StartScanReply launch_scanner(const StartProgram& start) {
  if (auto failed = start(kScannerProgram)) {
    return {false, "Windows Fax and Scan would not start (" + *failed +
                       "). Open your scanner's own program and save into the folder below; everything that lands "
                       "there is sent."};
  }
  // Looked up only once the program has started, to tell the user where scans will land; without a
  // default folder the sentence falls back to a general description.
  const auto folder = default_scan_folder();
  const std::string where = folder ? folder->string() : "your Documents\\Scanned Documents folder";
  return {true, "Windows Fax and Scan is open. It always saves into " + where +
                    ", so make sure that is the folder being watched below — this app never moves or deletes "
                    "anything."};
}

StartScanReply launch_scanner() {
  return launch_scanner([](const std::string& name) { return platform::start_program(name); });
}

}  // namespace pommeray::scan
