#include "platform/dbus_menu.h"

#include <libdbusmenu-glib/server.h>

#include <exception>
#include <utility>

#include "base/log.h"

namespace pommeray::platform {
namespace {

constexpr const char* kItemIdKey = "pommeray-item-id";

DbusmenuMenuitem* new_entry(const TrayMenuEntry& entry) {
  DbusmenuMenuitem* item = dbusmenu_menuitem_new();
  if (entry.separator()) {
    dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TYPE, "separator");
  } else {
    dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, entry.text.c_str());
    g_object_set_data_full(G_OBJECT(item), kItemIdKey, g_strdup(entry.id.c_str()), g_free);
  }
  return item;
}

}  // namespace

DbusMenu::DbusMenu(const std::string& path, std::function<void(const std::string&)> on_item)
    : server_(dbusmenu_server_new(path.c_str())), on_item_(std::move(on_item)) {}

DbusMenu::~DbusMenu() {
  release_root();
  // Disposing of the server takes its object off the bus.
  g_object_unref(server_);
}

void DbusMenu::set_entries(const TrayMenu& menu) {
  DbusmenuMenuitem* root = dbusmenu_menuitem_new();
  dbusmenu_menuitem_property_set(root, DBUSMENU_MENUITEM_PROP_CHILD_DISPLAY, DBUSMENU_MENUITEM_CHILD_DISPLAY_SUBMENU);
  for (const auto& entry : menu) {
    DbusmenuMenuitem* item = new_entry(entry);
    if (!entry.separator()) g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(on_activated), this);
    dbusmenu_menuitem_child_append(root, item);
    g_object_unref(item);  // the root holds it
  }
  release_root();
  root_ = root;
  dbusmenu_server_set_root(server_, root_);
}

void DbusMenu::release_root() {
  if (root_ == nullptr) return;
  // The server or a host's proxy may keep the old items a while; none may reach us again.
  for (GList* child = dbusmenu_menuitem_get_children(root_); child != nullptr; child = child->next)
    g_signal_handlers_disconnect_by_data(child->data, this);
  g_object_unref(root_);
  root_ = nullptr;
}

void DbusMenu::on_activated(DbusmenuMenuitem* item, guint, gpointer self) {
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
  if (id == nullptr) return;
  // Nothing may unwind into GLib's signal emission.
  try {
    static_cast<DbusMenu*>(self)->on_item_(id);
  } catch (const std::exception& e) {
    base::log_line(std::string("[tray] the menu item could not be handled: ") + e.what());
  } catch (...) {
    base::log_line("[tray] the menu item could not be handled");
  }
}

}  // namespace pommeray::platform
