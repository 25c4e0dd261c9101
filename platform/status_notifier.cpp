/*
 * Puts a tray icon on the session bus as a StatusNotifierItem and registers it with whichever
 * watcher is running. start() exports the item and its menu, asks for a bus name and follows the
 * watcher; registration goes out once menu, name and watcher are all there, whichever comes last.
 * Each change of watcher raises a generation number, by which late answers from an earlier one are
 * told apart. The callbacks hold a raw pointer to the item and its state has no lock, so calls and
 * callbacks belong on one thread.
 */
#include "platform/status_notifier.h"

#include <unistd.h>

#include <atomic>
#include <exception>
#include <memory>
#include <utility>

#include "base/log.h"
#include "platform/dbus_menu.h"

namespace pommeray::platform {
namespace {

constexpr const char* kItemXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// Parsed once and never freed, so all items share one description and nobody has to release the
// pointer returned.
GDBusInterfaceInfo* item_interface() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
  return node->interfaces[0];
}

// Tells apart the items of one process: with pid 4242 the first asks for
// org.kde.StatusNotifierItem-4242-1, the next for the same name ending in -2.
std::atomic<unsigned> g_next_item{1};

// Takes the error over and frees it after copying its text, so the caller must not touch it again.
// The error must not be null.
std::string take_message(GError* error) {
  g_dbus_error_strip_remote_error(error);
  std::string message = error->message != nullptr ? error->message : "unknown error";
  g_error_free(error);
  return message;
}

// Gives an array of no or one pixmap. An icon with a zero side, or whose buffer is not exactly
// width * height * 4 bytes, gives the empty array: 22 by 22 needs 1936 bytes. The size_t factor
// widens the whole product.
GVariant* pixmaps(const std::optional<RgbaImage>& icon) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  if (icon && icon->width > 0 && icon->height > 0 &&
      icon->pixels.size() == std::size_t{icon->width} * icon->height * 4) {
    const auto argb = argb32_network_order(*icon);
    // The bytes are copied into the variant, so argb may end with this block.
    g_variant_builder_add(&builder, "(ii@ay)", static_cast<gint32>(icon->width), static_cast<gint32>(icon->height),
                          g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1));
  }
  return g_variant_builder_end(&builder);
}

class StatusNotifier final : public Tray {
 public:
  // Nothing reaches the bus until start(). The tooltip and icon are copied from spec_, since the
  // parameter has been moved from by then; this relies on spec_ being declared before them.
  StatusNotifier(GDBusConnection* bus, TraySpec spec)
      : bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
        spec_(std::move(spec)),
        tooltip_(spec_.tooltip),
        icon_(spec_.icon),
        cancellable_(g_cancellable_new()),
        name_("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(g_next_item++)) {}

  ~StatusNotifier() override {
    // No callback of ours runs after this: in-flight calls end as cancelled, and the
    // watches and the object are gone before the members are.
    g_cancellable_cancel(cancellable_);
    // An id of 0 means that start() failed before reaching that step, so there is nothing to undo
    // for it.
    if (watch_id_ != 0) g_bus_unwatch_name(watch_id_);
    if (own_id_ != 0) g_bus_unown_name(own_id_);
    if (signal_id_ != 0) g_dbus_connection_signal_unsubscribe(bus_, signal_id_);
    if (object_id_ != 0) g_dbus_connection_unregister_object(bus_, object_id_);
    menu_.reset();
    g_object_unref(cancellable_);
    g_object_unref(bus_);
  }

  StatusNotifier(const StatusNotifier&) = delete;
  StatusNotifier& operator=(const StatusNotifier&) = delete;

  // Only a failure to export the item is returned. What happens to the name and the watcher
  // arrives later, through the callbacks.
  std::optional<std::string> start() {
    static const GDBusInterfaceVTable vtable = {&StatusNotifier::on_method, &StatusNotifier::on_get_property,
                                                nullptr, {}};
    GError* error = nullptr;
    // The item goes up before its name is asked for or the watcher told, so it can answer property
    // reads as soon as others learn of it.
    object_id_ = g_dbus_connection_register_object(bus_, kItemPath, item_interface(), &vtable, this, nullptr, &error);
    if (object_id_ == 0) return "the tray icon could not be put on the session bus: " + take_message(error);

    // The menu must exist before the name and the watcher are followed, because
    // register_with_watcher, run from their callbacks, dereferences it.
    menu_ = std::make_unique<DbusMenu>(kMenuPath, [this](const std::string& id) {
      if (spec_.on_menu) spec_.on_menu(id);
    });
    menu_->set_entries(spec_.menu);
    // The host reads the menu as soon as it learns of the item, so it learns of it only then.
    menu_->when_exported(bus_, [this] { register_with_watcher(); });

    // The watcher's own signals, from whichever peer owns its name now (checked on arrival).
    signal_id_ = g_dbus_connection_signal_subscribe(bus_, nullptr, kWatcherName, nullptr, kWatcherPath, nullptr,
                                                    G_DBUS_SIGNAL_FLAGS_NONE, &StatusNotifier::on_watcher_signal, this,
                                                    nullptr);
    // Without queueing, a name already taken is reported at once through on_name_lost, which falls
    // back to the unique name.
    own_id_ = g_bus_own_name_on_connection(bus_, name_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                           &StatusNotifier::on_name_acquired, &StatusNotifier::on_name_lost, this,
                                           nullptr);
    // GLib also reports the state it finds at the start, so a watcher already running arrives as
    // appeared and a missing one as vanished.
    watch_id_ = g_bus_watch_name_on_connection(bus_, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                               &StatusNotifier::on_watcher_appeared,
                                               &StatusNotifier::on_watcher_vanished, this, nullptr);
    return std::nullopt;
  }

  // The signal carries no text: a host reads the property again on receiving it. So the new value
  // is stored first, and it stays stored even if the signal fails.
  std::optional<std::string> set_tooltip(const std::string& text) override {
    tooltip_ = text;
    return emit("NewToolTip");
  }

  std::optional<std::string> set_icon(const std::optional<RgbaImage>& icon) override {
    icon_ = icon;
    return emit("NewIcon");
  }

  // Needs the menu_ that start() creates. No signal of the item is sent for this; the change is
  // left to DbusMenu.
  std::optional<std::string> set_menu(const TrayMenu& menu) override {
    menu_->set_entries(menu);
    return std::nullopt;
  }

  // Both are needed: a watcher may accept the icon while no host is there to draw it.
  bool shown_by_host() const override { return registered_ && host_present_; }

 private:
  // What an answer of the watcher belongs to; an answer of an earlier owner is dropped.
  struct Pending {
    StatusNotifier* self;
    unsigned generation;
  };

  // Success means that the signal was handed to the connection, not that a host received it.
  std::optional<std::string> emit(const char* signal) {
    GError* error = nullptr;
    if (g_dbus_connection_emit_signal(bus_, nullptr, kItemPath, kItemInterface, signal, nullptr, &error)) {
      return std::nullopt;
    }
    return take_message(error);
  }

  // The value returned is a new one for the caller to hand on to GDBus; nullptr stands for an
  // unknown property, which on_get_property turns into an error.
  GVariant* property(const char* name) const {
    const std::string_view p = name;
    if (p == "Category") return g_variant_new_string("ApplicationStatus");
    if (p == "Id") return g_variant_new_string(spec_.app_id.empty() ? spec_.id.c_str() : spec_.app_id.c_str());
    if (p == "Title") return g_variant_new_string(spec_.title.c_str());
    if (p == "Status") return g_variant_new_string("Active");
    if (p == "IconName") return g_variant_new_string("");
    if (p == "IconPixmap") return pixmaps(icon_);
    if (p == "ToolTip") {
      // The plain title part carries the text; hosts show it as it is.
      return g_variant_new("(s@a(iiay)ss)", "", pixmaps(std::nullopt), tooltip_.c_str(), "");
    }
    // A left click is Activate, not the menu.
    if (p == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (p == "Menu") return g_variant_new_object_path(kMenuPath);
    return nullptr;
  }

  // The callers are C code in GLib, through which an exception must not pass, so whatever the
  // handler throws ends here in a log line.
  void handle(const TrayEvent& event) {
    if (!spec_.on_event) return;
    try {
      spec_.on_event(event);
    } catch (const std::exception& e) {
      base::log_line(std::string("[tray] the icon's click could not be handled: ") + e.what());
    } catch (...) {
      base::log_line("[tray] the icon's click could not be handled");
    }
  }

  // Called whenever the menu, the name or the watcher becomes ready, and does nothing until all
  // three are. After a watcher restart the other two still hold, so its appearance alone registers
  // the icon again.
  void register_with_watcher() {
    if (service_.empty() || watcher_owner_.empty() || !menu_->exported()) return;
    // Addressed to the owner's unique name, so the call cannot reach another process that took
    // over the watcher's name in the meantime.
    g_dbus_connection_call(bus_, watcher_owner_.c_str(), kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", service_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
                           &StatusNotifier::on_registered, new Pending{this, generation_});
  }

  void ask_host_state() {
    if (watcher_owner_.empty()) return;
    // With the reply type given, GDBus turns an answer of another shape into an error, so
    // on_host_state can unpack "(v)" without checking it.
    g_dbus_connection_call(bus_, watcher_owner_.c_str(), kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
                           &StatusNotifier::on_host_state, new Pending{this, generation_});
  }

  // Gives the answer of a call to the watcher, or nullptr when it is for no one any more
  // (this item is gone, or the watcher changed since). Takes the pending record.
  static StatusNotifier* answered(GObject* source, GAsyncResult* result, gpointer data, GVariant** reply,
                                  std::optional<std::string>* failure) {
    // GLib calls back once for each call, cancelled ones included, so every path out of here frees
    // the record.
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    GError* error = nullptr;
    *reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      g_error_free(error);
      return nullptr;  // the item is being destroyed: pending->self is not to be touched
    }
    if (error != nullptr) *failure = take_message(error);
    // With a watcher present from the start, a call is made at generation 1. If that watcher
    // leaves (2) and another appears (3) before the answer, the answer is dropped, and its reply
    // is released here because the caller gets nothing to release. This must come after the
    // cancellation check, as it reads through self.
    if (pending->generation != pending->self->generation_) {
      if (*reply != nullptr) g_variant_unref(*reply);
      *reply = nullptr;
      return nullptr;
    }
    return pending->self;
  }

  static void on_registered(GObject* source, GAsyncResult* result, gpointer data) {
    GVariant* reply = nullptr;
    std::optional<std::string> failure;
    StatusNotifier* self = answered(source, result, data, &reply, &failure);
    if (self == nullptr) return;
    // There is no retry here; the next try comes when register_with_watcher is called again, for
    // instance for a new watcher.
    if (failure) {
      self->registered_ = false;
      base::log_line("[tray] the tray host did not take the icon: " + *failure);
      return;
    }
    g_variant_unref(reply);
    self->registered_ = true;
    base::log_line("[tray] the icon is registered with the tray host");
    // Being accepted does not tell whether a host is drawing icons, so that is asked separately.
    self->ask_host_state();
  }

  static void on_host_state(GObject* source, GAsyncResult* result, gpointer data) {
    GVariant* reply = nullptr;
    std::optional<std::string> failure;
    StatusNotifier* self = answered(source, result, data, &reply, &failure);
    if (self == nullptr) return;
    bool present = false;
    // After a failed call there is no reply, and present stays false.
    if (reply != nullptr) {
      GVariant* value = nullptr;
      g_variant_get(reply, "(v)", &value);
      // The variant may hold any type, and reading a boolean from another type is an error in
      // GLib, so the type is tested first. Unpacking gave a reference of its own, hence two
      // releases.
      present = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
      g_variant_unref(value);
      g_variant_unref(reply);
    }
    // A watcher that cannot say counts as showing nothing: the window then stays reachable.
    if (!present && self->host_present_ != present) base::log_line("[tray] no tray is showing icons at the moment");
    self->host_present_ = present;
  }

  // Turns a host's call into a tray event. The arguments are not passed on: neither the click's
  // position nor the scroll's amount and direction.
  static void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant*, GDBusMethodInvocation* invocation, gpointer data) {
    // Answered before the handler runs, so a slow handler does not keep the host waiting.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    const std::string_view name = method;
    TrayEvent event;
    if (name == "Activate") {
      event = {TrayEvent::Kind::click, TrayEvent::Button::left};
    } else if (name == "SecondaryActivate") {
      event = {TrayEvent::Kind::click, TrayEvent::Button::middle};
    } else if (name == "ContextMenu") {
      event = {TrayEvent::Kind::click, TrayEvent::Button::right};
    } else if (name == "Scroll") {
      event = {TrayEvent::Kind::scroll, TrayEvent::Button::middle};
    } else {
      // GDBus lets through only methods listed in kItemXml, so this branch is for one added there
      // without an event here: it gets an empty reply and nothing more.
      return;
    }
    static_cast<StatusNotifier*>(data)->handle(event);
  }

  static GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                                   GError** error, gpointer data) {
    GVariant* value = static_cast<StatusNotifier*>(data)->property(name);
    // GDBus requires an error to be set whenever a getter returns null.
    if (value == nullptr) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
    return value;
  }

  static void on_name_acquired(GDBusConnection*, const gchar* name, gpointer data) {
    auto* self = static_cast<StatusNotifier*>(data);
    self->service_ = name;
    self->register_with_watcher();
  }

  static void on_name_lost(GDBusConnection* bus, const gchar*, gpointer data) {
    auto* self = static_cast<StatusNotifier*>(data);
    // Without the name the item is still reachable at our unique name.
    if (!self->service_.empty()) return;
    const char* unique = g_dbus_connection_get_unique_name(bus);
    // Without a unique name service_ stays empty, and register_with_watcher goes on holding back.
    if (unique == nullptr) return;
    self->service_ = unique;
    self->register_with_watcher();
  }

  static void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
    auto* self = static_cast<StatusNotifier*>(data);
    self->watcher_owner_ = owner;
    // Raised before registering, so that the new call carries the new number; the other way round
    // its own answer would be dropped as outdated.
    ++self->generation_;
    // Both facts were about the previous owner, so shown_by_host is false until the new watcher
    // has answered.
    self->registered_ = false;
    self->host_present_ = false;
    self->register_with_watcher();
  }

  static void on_watcher_vanished(GDBusConnection*, const gchar*, gpointer data) {
    auto* self = static_cast<StatusNotifier*>(data);
    const bool was_there = !self->watcher_owner_.empty();
    // A watcher that leaves is logged each time. That none is running is logged only the first
    // time, as when the program starts without one.
    if (was_there || !self->told_no_host_) {
      base::log_line(was_there ? "[tray] the tray host went away; the icon shows again once one starts"
                               : "[tray] no tray host is running; the icon shows once one starts");
    }
    self->told_no_host_ = true;
    // An empty owner makes register_with_watcher and ask_host_state return early until a watcher
    // appears.
    self->watcher_owner_.clear();
    ++self->generation_;
    self->registered_ = false;
    self->host_present_ = false;
  }

  static void on_watcher_signal(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* signal,
                                GVariant*, gpointer data) {
    auto* self = static_cast<StatusNotifier*>(data);
    // The subscription names no sender, so the same signal from any other peer arrives here too
    // and is ignored.
    if (self->watcher_owner_.empty() || g_strcmp0(sender, self->watcher_owner_.c_str()) != 0) return;
    const std::string_view name = signal;
    // The signal only prompts a fresh read of the property: when one host leaves, another may
    // still be there.
    if (name == "StatusNotifierHostRegistered" || name == "StatusNotifierHostUnregistered") self->ask_host_state();
  }

  GDBusConnection* bus_;
  TraySpec spec_;
  // The tooltip and icon as last set, which the property getter serves; spec_ keeps the initial
  // ones.
  std::string tooltip_;
  std::optional<RgbaImage> icon_;
  std::unique_ptr<DbusMenu> menu_;
  // Shared by all calls to the watcher, so one cancel in the destructor ends them all.
  GCancellable* cancellable_;
  std::string name_;           // the well-known name we ask for
  std::string service_;        // what we register: that name once ours, else our unique name
  std::string watcher_owner_;  // the watcher's unique name, empty while there is none
  unsigned generation_ = 0;    // counts the watcher's comings and goings
  guint object_id_ = 0;
  guint own_id_ = 0;
  guint watch_id_ = 0;
  guint signal_id_ = 0;
  bool registered_ = false;
  bool host_present_ = false;
  bool told_no_host_ = false;
};

}  // namespace

// Moves alpha from the end of each pixel to its front: R 10, G 20, B 30, A 255 becomes 255, 10,
// 20, 30.
std::vector<std::uint8_t> argb32_network_order(const RgbaImage& image) {
  std::vector<std::uint8_t> out(image.pixels.size());
  // Adding to i, rather than subtracting from the size, keeps an empty image from wrapping around.
  // Bytes after the last whole pixel stay zero in the output: of 6 bytes, the last two.
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    out[i] = image.pixels[i + 3];
    out[i + 1] = image.pixels[i];
    out[i + 2] = image.pixels[i + 1];
    out[i + 3] = image.pixels[i + 2];
  }
  return out;
}

TrayResult create_status_notifier(GDBusConnection* bus, TraySpec spec) {
  if (bus == nullptr) return std::string("the tray icon could not be put on the session bus: there is no session bus");
  auto item = std::make_unique<StatusNotifier>(bus, std::move(spec));
  // A failed item is destroyed on return, which undoes what start() did. A missing watcher is no
  // failure: the item is handed over and waits for one.
  if (auto failed = item->start()) return *failed;
  return std::unique_ptr<Tray>(std::move(item));
}

}  // namespace pommeray::platform
