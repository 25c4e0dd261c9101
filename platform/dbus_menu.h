#pragma once
// A menu exported on the session bus as com.canonical.dbusmenu (libdbusmenu-glib's server),
// the form in which a StatusNotifierItem hands its menu to the tray host. Main thread only.
#include <gio/gio.h>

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

  // Calls on_exported once the menu answers at its path on bus, at bus's own name. The server
  // puts its object there only after looking the bus up on GLib's worker threads, which may be
  // busy; a host told of the item reads the menu at once. bus must be the process's shared
  // session connection, which the server exports on.
  void when_exported(GDBusConnection* bus, std::function<void()> on_exported);
  bool exported() const { return exported_; }

 private:
  static void on_activated(DbusmenuMenuitem* item, guint timestamp, gpointer self);
  static void on_probed(GObject* source, GAsyncResult* result, gpointer self);
  static gboolean on_retry(gpointer self);
  void release_root();
  void probe();

  std::string path_;
  DbusmenuServer* server_ = nullptr;
  DbusmenuMenuitem* root_ = nullptr;
  std::function<void(const std::string&)> on_item_;

  GDBusConnection* bus_ = nullptr;
  GCancellable* cancellable_ = nullptr;
  std::function<void()> on_exported_;
  guint retry_id_ = 0;
  bool exported_ = false;
};

}  // namespace pommeray::platform
