#pragma once
// The desktop's tray icon: a StatusNotifierItem of our own at /StatusNotifierItem on the
// session bus, under the name org.kde.StatusNotifierItem-{pid}-{n}, with its menu as a
// com.canonical.dbusmenu object at /MenuBar. It registers with the tray host
// (org.kde.StatusNotifierWatcher) whenever one appears, again after a host restarts, so a
// desktop without a tray host is no error. Activate is the left click; the host opens the
// menu on a right click by itself.
#include <gio/gio.h>

#include "platform/tray.h"

namespace pommeray::platform {

inline constexpr const char* kItemPath = "/StatusNotifierItem";
inline constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
inline constexpr const char* kMenuPath = "/MenuBar";
inline constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
inline constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// Exports the item on bus, which must be the session bus (the menu goes there, as
// libdbusmenu puts it). Fails only when the item cannot be exported. Main thread only; the
// handlers of spec run there.
TrayResult create_status_notifier(GDBusConnection* bus, TraySpec spec);

// The pixels as the item's IconPixmap carries them: ARGB32 in network byte order.
std::vector<std::uint8_t> argb32_network_order(const RgbaImage& image);

}  // namespace pommeray::platform
