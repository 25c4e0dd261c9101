#include "platform/dbus_menu.h"

#include <libdbusmenu-glib/server.h>

#include <exception>
#include <utility>

#include "base/log.h"

namespace pommeray::platform {
namespace {

constexpr const char* kItemIdKey = "pommeray-item-id";
constexpr guint kRetryMs = 200;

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
  if (layout_handler_ != 0) g_signal_handler_disconnect(server_, layout_handler_);
  if (bus_ != nullptr) g_object_unref(bus_);
  release_root();
  // Disposing of the server takes its object off the bus.
  g_object_unref(server_);
}

void DbusMenu::when_exported(GDBusConnection* bus, std::function<void()> on_exported) {
  bus_ = G_DBUS_CONNECTION(g_object_ref(bus));
  cancellable_ = g_cancellable_new();
  on_exported_ = std::move(on_exported);
  // The server tells of a layout right after it put its object on the bus; a slow retry covers
  // a server that does not.
  layout_handler_ =
      g_signal_connect(server_, DBUSMENU_SERVER_SIGNAL_LAYOUT_UPDATED, G_CALLBACK(on_layout_updated), this);
  probe();
}

void DbusMenu::probe() {
  if (exported_) return;
  if (probing_) {
    probe_again_ = true;
    return;
  }
  const char* own_name = g_dbus_connection_get_unique_name(bus_);
  if (own_name == nullptr) {
    // Not a message bus: no host can reach the menu by name, so there is nothing to wait for.
    exported_ = true;
    on_exported_();
    return;
  }
  probing_ = true;
  g_dbus_connection_call(bus_, own_name, path_.c_str(), "org.freedesktop.DBus.Properties", "Get",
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
  self->probing_ = false;
  if (reply != nullptr) {
    g_variant_unref(reply);
    self->exported_ = true;
    if (self->retry_id_ != 0) g_source_remove(self->retry_id_);
    self->retry_id_ = 0;
    self->on_exported_();
    return;
  }
  g_error_free(error);
  if (self->probe_again_) {
    self->probe_again_ = false;
    self->probe();
  } else if (self->retry_id_ == 0) {
    self->retry_id_ = g_timeout_add(kRetryMs, &DbusMenu::on_retry, self);
  }
}

gboolean DbusMenu::on_retry(gpointer data) {
  auto* self = static_cast<DbusMenu*>(data);
  self->retry_id_ = 0;
  self->probe();
  return G_SOURCE_REMOVE;
}

void DbusMenu::on_layout_updated(DbusmenuServer*, guint, gint, gpointer self) { static_cast<DbusMenu*>(self)->probe(); }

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
