#pragma once
// A menu exported on the session bus as com.canonical.dbusmenu (libdbusmenu-glib's server),
// the form in which a StatusNotifierItem hands its menu to the tray host. Main thread only.
#include <glib.h>

#include <functional>
#include <string>

#include "platform/tray.h"

typedef struct _DbusmenuServer DbusmenuServer;
typedef struct _DbusmenuMenuitem DbusmenuMenuitem;

namespace pommeray::platform {

class DbusMenu {
 public:
  // Exports an empty menu at path; a chosen item's id goes to on_item.
  DbusMenu(const std::string& path, std::function<void(const std::string& item_id)> on_item);
  ~DbusMenu();
  DbusMenu(const DbusMenu&) = delete;
  DbusMenu& operator=(const DbusMenu&) = delete;

  // Replaces the whole menu; the host is told its layout changed.
  void set_entries(const TrayMenu& menu);

 private:
  static void on_activated(DbusmenuMenuitem* item, guint timestamp, gpointer self);
  void release_root();

  DbusmenuServer* server_ = nullptr;
  DbusmenuMenuitem* root_ = nullptr;
  std::function<void(const std::string&)> on_item_;
};

}  // namespace pommeray::platform
