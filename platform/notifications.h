#pragma once
// Desktop notifications. An ordinary installation sends them to the desktop's notification
// server (org.freedesktop.Notifications); a packaged one through the Notification portal.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app_handle.h"
#include "platform/package_identity.h"

namespace pommeray::platform {

// Shows notifications. Subsystem code reaches it through show_notification.
class Notifier {
 public:
  virtual ~Notifier() = default;
  // identifier is the application's; none on success, else the sentence saying why not.
  virtual std::optional<std::string> show(const std::string& identifier, std::string_view title,
                                          std::string_view body) = 0;
};

// The desktop's notifier, over the session bus. Off the GTK main thread show() waits for the
// bus (at most kBusCallTimeoutMs a call) and answers what happened. On the main thread it
// never waits: the calls run on the blocking pool, show() answers none at once, and a
// failure is logged.
class DesktopNotifier final : public Notifier {
 public:
  static constexpr int kBusCallTimeoutMs = 5000;

  explicit DesktopNotifier(std::function<bool()> packaged = is_packaged,
                           std::function<std::optional<std::string>()> app_id = app_user_model_id);

  std::optional<std::string> show(const std::string& identifier, std::string_view title,
                                  std::string_view body) override;

 private:
  std::function<bool()> packaged_;
  std::function<std::optional<std::string>()> app_id_;
};

// Shows a notification with the title and the body; never waits on the user, never retries.
// Callers log a failure in their own words and go on. Any thread.
std::optional<std::string> show_notification(AppHandle& app, std::string_view title, std::string_view body);

// Puts notifier in place of the desktop's for the whole process (tests); nullptr restores it.
void use_notifier(Notifier* notifier);

// The body as a markup-reading server must get it to show the text unchanged: &, < and >
// as entities.
std::string escape_body_markup(std::string_view text);

// The name the notification server shows as the sender.
inline constexpr const char* kNotificationAppName = "Vantrelle";

inline constexpr const char* kNoAppUserModelId = "Windows did not give this package's AppUserModelID";
inline constexpr const char* kNoNotificationServer =
    "No notification service is running on this desktop, so the notification could not be shown.";
inline constexpr const char* kNoNotificationPortal =
    "The desktop portal that shows notifications of packaged apps is not running, so the notification could not be "
    "shown.";

}  // namespace pommeray::platform
