/*
 * Hands out the startup facility of the process: a replacement set through an atomic pointer wins,
 * else one desktop object, built when first needed, forwards to the platform functions.
 */
#include "platform/startup_facility.h"

#include <atomic>

#include "platform/package_identity.h"

namespace pommeray::platform {
namespace {

class DesktopStartup final : public StartupFacility {
 public:
  bool packaged() override { return is_packaged(); }
  std::optional<std::string> program() override { return running_program(); }
  std::filesystem::path entry_file(std::string_view identifier) override { return autostart_entry_file(identifier); }

  std::variant<AutostartEntry, std::string> portal_entry() override {
    // The portal's entry is looked up by app id, so without one the reason is returned instead.
    auto app_id = app_user_model_id();
    if (!app_id) return std::string("the sandbox does not name this app");
    return read_portal_autostart_entry(*app_id);
  }

  std::variant<BackgroundAnswer, BackgroundFailure> request_background(
      bool autostart, const std::vector<std::string>& commandline) override {
    return platform::request_background(autostart, commandline, kBackgroundReason);
  }
};

std::atomic<StartupFacility*> g_in_use{nullptr};

}  // namespace

StartupFacility& startup_facility() {
  if (StartupFacility* facility = g_in_use.load()) return *facility;
  static DesktopStartup desktop;
  return desktop;
}

// Only the pointer is kept, not ownership: the facility must outlive its use here and every
// reference already handed out.
void use_startup_facility(StartupFacility* facility) { g_in_use.store(facility); }

}  // namespace pommeray::platform
