#pragma once
// What starting at login needs of the desktop: whether the program is packaged, where the
// autostart entry of an ordinary installation lives and which program it starts, and for a
// packaged one the Background portal. Tests put platform/fakes/fake_startup_facility.h in
// place of the desktop's.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/autostart_entry.h"
#include "platform/background_portal.h"

namespace pommeray::platform {

class StartupFacility {
 public:
  virtual ~StartupFacility() = default;

  virtual bool packaged() = 0;
  // The running executable, or none.
  virtual std::optional<std::string> program() = 0;
  // Ordinary installation: the autostart entry named after the identifier.
  virtual std::filesystem::path entry_file(std::string_view identifier) = 0;

  // Packaged installation; each blocks until the desktop answers (the blocking pool only).
  virtual std::variant<AutostartEntry, std::string> portal_entry() = 0;
  virtual std::variant<BackgroundAnswer, BackgroundFailure> request_background(
      bool autostart, const std::vector<std::string>& commandline) = 0;
};

// The facility in use: the desktop's unless a test put another in place. Any thread.
StartupFacility& startup_facility();
// nullptr puts the desktop's back.
void use_startup_facility(StartupFacility* facility);

// The reason the portal may show the user when asked.
inline constexpr const char* kBackgroundReason = "Vantrelle starts when you sign in and waits in the tray.";

}  // namespace pommeray::platform
