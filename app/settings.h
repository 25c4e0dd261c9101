#pragma once
// The desktop settings record. Readers get a copy; writers replace the whole record.
#include <cstdint>
#include <optional>
#include <string>

namespace pommeray::app {

struct Settings {
  bool keepRunningInTray = true;
  bool startMinimised = true;
  bool notificationsEnabled = true;
  std::uint64_t checkIntervalMinutes = 5;
  bool closeToTrayExplained = false;
  std::optional<std::string> scanFolder;
  bool watchEnabled = false;
  std::uint64_t lockAfterMinutes = 15;
  bool quarroEnabled = false;

  bool operator==(const Settings&) const = default;
};

}  // namespace pommeray::app
