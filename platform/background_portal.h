#pragma once
// Starting at login for a packaged (Flatpak) installation: the Background portal
// (org.freedesktop.portal.Background), which alone may switch it, and the autostart entry
// it keeps on the host.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/autostart_entry.h"

namespace pommeray::platform {

// What the portal did: whether the app may run in the background and starts at login now.
struct BackgroundAnswer {
  bool background = false;
  bool autostart = false;
};

struct BackgroundFailure {
  bool no_portal = false;  // nobody answers for the portal on the session bus
  std::string description;
};

// How long a request may wait for the portal, which may be asking the user.
inline constexpr std::chrono::seconds kBackgroundPatience{120};

// RequestBackground with autostart and the command line to start with, waiting for the
// request's Response. Blocks the calling thread: the blocking pool only, never the main thread.
std::variant<BackgroundAnswer, BackgroundFailure> request_background(
    bool autostart, const std::vector<std::string>& commandline, std::string_view reason,
    std::chrono::milliseconds patience = kBackgroundPatience);

// The portal's entry on the host: {host config folder}/autostart/{app id}.desktop, where the
// host config folder is HOST_XDG_CONFIG_HOME or ~/.config. The sandbox sees it only when the
// package grants xdg-config/autostart (read-only is enough); otherwise an error.
std::variant<AutostartEntry, std::string> read_portal_autostart_entry(std::string_view app_id);

}  // namespace pommeray::platform
