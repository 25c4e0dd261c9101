/*
 * Serves the tray menu on D-Bus through libdbusmenu-glib and hands the id of a chosen item to a
 * callback. set_entries builds a new item tree, detaches the old one and gives the new root to the
 * server. Separately, when_exported starts a loop of probe, on_probed and on_retry that asks the
 * menu's own object for a property until it answers. These callbacks carry a bare this, so the
 * destructor cancels the call, removes the timer and disconnects the items.
 */
#include "platform/dbus_menu.h"

#include <libdbusmenu-glib/server.h>

#include <exception>
#include <utility>

#include "base/log.h"

namespace pommeray::platform {
namespace {

constexpr const char* kItemIdKey = "pommeray-item-id";
constexpr guint kRetryMs = 100;

// The caller owns the returned reference. The item holds its own copy of the id, freed with it, so
// the entries need not outlive the call. A separator gets no id.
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
    : path_(path), server_(dbusmenu_server_new(path.c_str())), on_item_(std::move(on_item)) {}

DbusMenu::~DbusMenu() {
  // A probe in flight ends as cancelled and touches nothing of ours.
  if (cancellable_ != nullptr) {
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
  }
  if (retry_id_ != 0) g_source_remove(retry_id_);
  if (bus_ != nullptr) g_object_unref(bus_);
  release_root();
  // Disposing of the server takes its object off the bus.
  g_object_unref(server_);
}

// Call once per object: the references taken here are released only in the destructor.
void DbusMenu::when_exported(GDBusConnection* bus, std::function<void()> on_exported) {
  bus_ = G_DBUS_CONNECTION(g_object_ref(bus));
  cancellable_ = g_cancellable_new();
  on_exported_ = std::move(on_exported);
  probe();
}

void DbusMenu::probe() {
  // The process calls itself by its own bus name, asynchronously so that the main loop stays free.
  // Any reply will do; the version in it is not looked at.
  g_dbus_connection_call(bus_, g_dbus_connection_get_unique_name(bus_), path_.c_str(),
                         "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", "com.canonical.dbusmenu", "Version"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, cancellable_, &DbusMenu::on_probed, this);
}

void DbusMenu::on_probed(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(error);
    return;  // the menu is being destroyed: data is not to be touched
  }
  auto* self = static_cast<DbusMenu*>(data);
  if (reply == nullptr) {
    // Not there yet: ask again shortly.
    g_error_free(error);
    // Every error but cancellation counts as not yet exported, and the probing goes on every 100
    // ms or so without a limit.
    self->retry_id_ = g_timeout_add(kRetryMs, &DbusMenu::on_retry, self);
    return;
  }
  g_variant_unref(reply);
  // Set before the callback, so that exported() is already true inside it.
  self->exported_ = true;
  self->on_exported_();
}

gboolean DbusMenu::on_retry(gpointer data) {
  auto* self = static_cast<DbusMenu*>(data);
  // This source ends with the return below; a kept id would make the destructor remove a source
  // that no longer exists.
  self->retry_id_ = 0;
  self->probe();
  return G_SOURCE_REMOVE;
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
  // Must come before the assignment, since it works on root_. The new root's first reference stays
  // with root_ until the next release.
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
