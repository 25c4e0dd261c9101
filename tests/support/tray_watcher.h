/*
 * Runs a tray host as a small D-Bus service on its own thread. The constructor returns once that
 * thread has connected and asked for the name, whether or not it got it, so callers check
 * owns_name() first. Registrations go from on_call into a list guarded by mutex_, which
 * registrations() and the property getter read. The context, loop, connection and ownership flag
 * are set before ready_ is, so other threads may read them without the lock until the destructor
 * runs. That one stops the loop, and run() then closes the connection and frees everything.
 */
#pragma once
// A stand-in for the desktop's tray host: owns org.kde.StatusNotifierWatcher on a connection
// of its own to the session bus, answers on a thread of its own, and records every item that
// registers. Destroying it leaves the bus, as a host that quits does.
#include <gio/gio.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pommeray::testing_support {

struct TrayRegistration {
  std::string service;  // what the item registered
  std::string sender;   // the unique name it came from
};

// Kept outside TrayWatcher: a nested struct with default member initializers cannot serve as the
// "= {}" default argument inside the class that encloses it.
struct TrayWatcherOptions {
  bool host_registered = true;                                // IsStatusNotifierHostRegistered
  // Called without the lock, so it may call registrations(). The registering item gets its reply
  // only after this returns, so a slow callback holds it up.
  std::function<void(const TrayRegistration&)> on_register;  // on the watcher's thread
};

class TrayWatcher {
 public:
  using Registration = TrayRegistration;
  using Options = TrayWatcherOptions;

  explicit TrayWatcher(Options options = {}) : options_(std::move(options)) {
    // Started in the body, not in the initializer list: thread_ is declared before the mutex and
    // flags that run() uses, which would not exist yet.
    thread_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ready_; });
  }

  ~TrayWatcher() {
    // The quit is queued on the watcher's context instead of being called here. The constructor
    // can return before the loop runs, and a direct quit at that moment would be lost and join()
    // would hang.
    g_main_context_invoke(
        context_,
        [](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
    thread_.join();
  }

  TrayWatcher(const TrayWatcher&) = delete;
  TrayWatcher& operator=(const TrayWatcher&) = delete;

  bool owns_name() const { return owns_name_; }

  // Says from now on whether a host shows items, and tells the items with its signal.
  void set_host_registered(bool registered) {
    {
      // The value changes before the signal goes out, so an item that reads the property again on
      // the signal gets the new one.
      std::lock_guard lock(mutex_);
      options_.host_registered = registered;
    }
    struct Emit {
      GDBusConnection* bus;
      const char* signal;
    };
    // The full variant takes a destroy function, which frees the Emit once the callback has run on
    // the watcher's thread.
    g_main_context_invoke_full(
        context_, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* emit = static_cast<Emit*>(data);
          // A null destination broadcasts the signal to whoever listens; null parameters fit
          // because both host signals carry none.
          g_dbus_connection_emit_signal(emit->bus, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                        emit->signal, nullptr, nullptr);
          return G_SOURCE_REMOVE;
        },
        new Emit{bus_, registered ? "StatusNotifierHostRegistered" : "StatusNotifierHostUnregistered"},
        [](gpointer data) { delete static_cast<Emit*>(data); });
  }

  std::vector<Registration> registrations() {
    // Returns a copy made under the lock, since the watcher's thread may add an item at any
    // moment.
    std::lock_guard lock(mutex_);
    return registrations_;
  }

  // The watcher's own connection, for calls from test threads (never from its thread).
  GDBusConnection* connection() const { return bus_; }

 private:
  static constexpr const char* kXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>)xml";

  void run() {
    context_ = g_main_context_new();
    // Must come before the object is registered: GDBus dispatches its handlers in the context that
    // is the thread's default at that time.
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // A private connection, not the shared one of g_bus_get_sync, so closing it at the end affects
    // nobody else in the process and the watcher has a unique name of its own.
    bus_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, nullptr);
    static const GDBusInterfaceVTable vtable = {&TrayWatcher::on_call, &TrayWatcher::on_get, nullptr, {}};
    guint registration = 0;
    // Without a connection the thread still reaches ready_ below, so the constructor returns and
    // owns_name() is false.
    if (bus_ != nullptr) {
      // Registered before the name is requested, so an item that reacts to the name finds the
      // object there.
      registration = g_dbus_connection_register_object(bus_, "/StatusNotifierWatcher", node->interfaces[0], &vtable,
                                                       this, nullptr, nullptr);
      GVariant* owned = g_dbus_connection_call_sync(
          bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4U), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
          -1, nullptr, nullptr);
      // A failed call gives null and leaves owns_name_ false, just like any result other than 1.
      if (owned != nullptr) {
        guint32 result = 0;
        g_variant_get(owned, "(u)", &result);
        owns_name_ = result == 1;  // the primary owner
        g_variant_unref(owned);
      }
    }
    {
      // Set under the lock, so the constructor cannot miss the notification between its check of
      // ready_ and its wait.
      std::lock_guard lock(mutex_);
      ready_ = true;
    }
    changed_.notify_all();
    g_main_loop_run(loop_);
    if (bus_ != nullptr) {
      g_dbus_connection_unregister_object(bus_, registration);
      // Closing the connection makes the bus release the name, which is how items learn that the
      // host has gone.
      g_dbus_connection_close_sync(bus_, nullptr, nullptr);
      g_object_unref(bus_);
    }
    g_dbus_node_info_unref(node);
    g_main_loop_unref(loop_);
    // Popped by the thread that pushed it, and before the last reference to the context is
    // dropped.
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  // Runs on the watcher's thread. Registering a host records nothing and just gets the empty reply
  // at the end.
  static void on_call(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<TrayWatcher*>(data);
    if (std::string(method) == "RegisterStatusNotifierItem") {
      const gchar* service = nullptr;
      // The string is borrowed from parameters, so the registration copies it before the call
      // ends.
      g_variant_get(parameters, "(&s)", &service);
      Registration r{service, sender != nullptr ? sender : ""};
      {
        std::lock_guard lock(self->mutex_);
        self->registrations_.push_back(r);
      }
      self->changed_.notify_all();
      if (self->options_.on_register) self->options_.on_register(r);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  static GVariant* on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
                          gpointer data) {
    auto* self = static_cast<TrayWatcher*>(data);
    const std::string property = name;
    // Options and registrations can change on different threads, so the lock covers each read
    // below.
    std::lock_guard lock(self->mutex_);
    if (property == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(self->options_.host_registered);
    if (property == "ProtocolVersion") return g_variant_new_int32(0);
    GVariantBuilder items;
    g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
    // Reached for RegisteredStatusNotifierItems, the third readable property in the XML. It lists
    // the service strings in order of arrival, without the senders; an item that registers twice
    // appears twice.
    for (const auto& r : self->registrations_) g_variant_builder_add(&items, "s", r.service.c_str());
    return g_variant_builder_end(&items);
  }

  Options options_;
  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ready_ = false;
  bool owns_name_ = false;
  std::vector<Registration> registrations_;
};

}  // namespace pommeray::testing_support
