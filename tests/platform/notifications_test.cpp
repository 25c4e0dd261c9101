/*
 * Plays the desktop's notification server or the portal on a session bus and checks what the
 * notifier sends there and which sentence it returns on failure. BusService runs a GLib loop on a
 * second thread: its constructor waits until the bus name has been requested, on_call records a
 * notification before answering it, and the destructor stops the loop and joins. Tests therefore
 * create the service, call show() and then read received(). Where no service exists yet, nobody
 * owns the name, and that is the failure being tested. The package identity test at the end needs
 * no bus, just files and an environment value.
 */
#include "platform/notifications.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/fakes/fake_notifier.h"
#include "platform/main_thread.h"
#include "platform/fakes/fake_app.h"
#include "tests/platform/test_folder.h"

namespace pommeray::platform {
namespace {

// GDBus checks incoming arguments and outgoing replies against these signatures, so they have to
// agree with the format strings in on_call. A call with other argument types is turned down by
// GDBus and never reaches on_call.
constexpr const char* kInterfaces = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.portal.Notification">
    <method name="AddNotification"><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/></method>
  </interface>
</node>)";

// Holds a call of either interface. Fields the call does not carry keep their defaults: a portal
// call leaves app_name empty and expire_timeout at 0, while a Notify call leaves portal_id empty.
struct Received {
  std::string app_name;
  guint32 replaces_id = 0;
  std::string summary;
  std::string body;
  std::string desktop_entry;
  gint32 expire_timeout = 0;
  std::string portal_id;
};

// Owns a bus name on its own connection and answers on its own thread, as the desktop's
// notification server or the portal would.
class BusService {
 public:
  // The defaults describe the ordinary notification server; portal() changes the three names
  // together, since the interface is looked up by name in kInterfaces.
  struct Options {
    const char* name = "org.freedesktop.Notifications";
    const char* path = "/org/freedesktop/Notifications";
    const char* interface = "org.freedesktop.Notifications";
    std::vector<std::string> capabilities = {"body", "body-markup"};
    const char* refuse_notify = nullptr;  // answer Notify with this error message
    bool hold_notify = false;             // answer Notify only on release()
  };

  explicit BusService(Options options) : options_(std::move(options)) {
    // Started in the body and not in the initializer list, because run() uses mutex_ and changed_,
    // which are declared after thread_ and would not be constructed yet.
    thread_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    // Without this wait a test could call show() before the name is taken and get the answer for a
    // missing server.
    changed_.wait(lock, [this] { return ready_; });
  }

  ~BusService() {
    g_main_loop_quit(loop_);
    // The join has to finish before the members go, since run() still uses them while it cleans
    // up.
    thread_.join();
  }

  std::vector<Received> received() {
    // Returns a copy made under the lock, because the bus thread may be appending at the same
    // moment.
    std::lock_guard lock(mutex_);
    return received_;
  }

  // Waits until n notifications came in (or a few seconds passed).
  bool wait_for(std::size_t n) {
    std::unique_lock lock(mutex_);
    // The result is the predicate's last value, so a timeout gives false instead of hanging the
    // test.
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return received_.size() >= n; });
  }

  bool wait_for_answered() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return answered_; });
  }

  void release() {
    // held_ belongs to the bus thread, so the answer is handed to that thread's loop. Callers
    // first use wait_for(1): the callback that wakes them also sets held_, and the loop cannot run
    // this source until that callback has returned.
    g_main_context_invoke(
        context_,
        [](gpointer self) -> gboolean {
          static_cast<BusService*>(self)->answer_held();
          return G_SOURCE_REMOVE;
        },
        this);
  }

 private:
  void run() {
    context_ = g_main_context_new();
    // GDBus delivers calls to the context that was the thread's default when the object was
    // registered, so this has to come before the registration below. Otherwise on_call would not
    // run on this loop.
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // A connection of its own, because the one from g_bus_get_sync is shared by the whole process
    // and closing that at the end of a test would cut off its other users.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaces, nullptr);
    static const GDBusInterfaceVTable vtable = {&BusService::on_call, nullptr, nullptr, {}};
    // The object is registered before the name is requested, so a client that sees the name owned
    // also finds the object.
    const guint registration = g_dbus_connection_register_object(
        bus, options_.path, g_dbus_node_info_lookup_interface(node, options_.interface), &vtable, this, nullptr,
        nullptr);
    GVariant* owned = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", options_.name, 4U), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (owned != nullptr) g_variant_unref(owned);
    {
      std::lock_guard lock(mutex_);
      ready_ = true;
    }
    changed_.notify_all();
    g_main_loop_run(loop_);
    // A test may end without release(). Answering here keeps the caller from waiting for a reply
    // that would not come; the loop has stopped, but this is still the thread that owns held_.
    if (held_ != nullptr) answer_held();
    g_dbus_connection_unregister_object(bus, registration);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    g_dbus_node_info_unref(node);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  void answer_held() {
    g_dbus_method_invocation_return_value(held_, g_variant_new("(u)", 1U));
    // Returning a value gives the invocation away, so the pointer is cleared to keep the end of
    // run() from answering it a second time.
    held_ = nullptr;
    {
      std::lock_guard lock(mutex_);
      answered_ = true;
    }
    changed_.notify_all();
  }

  // Runs on the bus thread for whichever interface is registered.
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<BusService*>(data);
    const std::string name = method;
    if (name == "GetCapabilities") {
      GVariantBuilder list;
      g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
      for (const auto& c : self->options_.capabilities) g_variant_builder_add(&list, "s", c.c_str());
      // g_variant_new takes over the builder's contents, so the list needs no separate release.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &list));
      // Capability queries leave before the recording below, so received() counts notifications
      // only.
      return;
    }
    Received r;
    if (name == "Notify") {
      const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
      GVariant* hints = nullptr;
      GVariantIter* actions = nullptr;
      // The & strings point into parameters and are copied into r before this call returns. The
      // iterator and the @ hints are owned here and are released below.
      g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &r.replaces_id, &icon, &summary, &body, &actions, &hints,
                    &r.expire_timeout);
      r.app_name = app;
      r.summary = summary;
      r.body = body;
      const gchar* entry = nullptr;
      if (g_variant_lookup(hints, "desktop-entry", "&s", &entry)) r.desktop_entry = entry;
      g_variant_iter_free(actions);
      g_variant_unref(hints);
    } else {
      // Only AddNotification gets here. Its title and body are optional entries of a dictionary,
      // and a missing one leaves an empty string.
      const gchar* id = nullptr;
      GVariant* fields = nullptr;
      g_variant_get(parameters, "(&s@a{sv})", &id, &fields);
      r.portal_id = id;
      const gchar* text = nullptr;
      if (g_variant_lookup(fields, "title", "&s", &text)) r.summary = text;
      if (g_variant_lookup(fields, "body", "&s", &text)) r.body = text;
      g_variant_unref(fields);
    }
    {
      std::lock_guard lock(self->mutex_);
      // Recorded before any answer goes out, so a test that has just come back from a waiting
      // show() already finds its notification here.
      self->received_.push_back(r);
    }
    self->changed_.notify_all();
    // A refusal wins over holding when both are set. A refused or held notification has still been
    // recorded as received.
    if (name == "Notify" && self->options_.refuse_notify != nullptr) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.Notifications.Error.Full",
                                                 self->options_.refuse_notify);
    } else if (name == "Notify" && self->options_.hold_notify) {
      self->held_ = invocation;
    } else {
      // AddNotification declares no return value, hence the null; Notify has to return one
      // unsigned number.
      g_dbus_method_invocation_return_value(invocation, name == "Notify" ? g_variant_new("(u)", 7U) : nullptr);
    }
  }

  Options options_;
  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  // Touched by the bus thread only, so mutex_ does not cover it.
  GDBusMethodInvocation* held_ = nullptr;
  // Guards ready_, answered_ and received_, which the bus thread writes and the test's thread
  // reads.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ready_ = false;
  bool answered_ = false;
  std::vector<Received> received_;
};

BusService::Options portal() {
  BusService::Options o;
  o.name = "org.freedesktop.portal.Desktop";
  o.path = "/org/freedesktop/portal/desktop";
  o.interface = "org.freedesktop.portal.Notification";
  return o;
}

class Notifications : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also skips the test body, so no service is started without a bus.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
      GTEST_SKIP() << "needs a private session bus (dbus-run-session)";
  }
};

// A notifier that is told it is not packaged and therefore talks to the notification server, not
// the portal.
DesktopNotifier ordinary() {
  return DesktopNotifier([] { return false; }, [] { return std::optional<std::string>(); });
}

TEST_F(Notifications, TheServerShowsTheTextsAsTyped) {
  struct Case {
    std::vector<std::string> capabilities;
    const char* title;
    const char* body;
    const char* body_received;
  };
  // With body-markup the body's &, < and > become entities, while quotes and apostrophes stay as
  // they are. The summary is expected unescaped in each row, whatever the server can do.
  const Case cases[] = {
      {{"body", "body-markup"},
       "Fuel & oil <soon>",
       "Unit 12 <b>\"A&B\"</b> it's due",
       "Unit 12 &lt;b&gt;\"A&amp;B\"&lt;/b&gt; it's due"},
      // A server without markup shows entities as typed, so it gets the text itself.
      {{"body"}, "Fuel & oil <soon>", "Unit 12 <b>\"A&B\"</b>", "Unit 12 <b>\"A&B\"</b>"},
      {{"body", "body-markup"}, "Vantrelle — sign in again", "", ""},
  };
  for (const Case& c : cases) {
    BusService::Options options;
    options.capabilities = c.capabilities;
    // A new server for each row, so the count starts at zero again; the previous one has closed
    // its connection and given up the name by then.
    BusService server(options);
    EXPECT_EQ(ordinary().show("com.pommeray.desktop.dev", c.title, c.body), std::nullopt) << c.body;
    // ASSERT, because the next line reads the first element.
    ASSERT_EQ(server.received().size(), 1U);
    const Received r = server.received()[0];
    EXPECT_EQ(r.summary, c.title);
    EXPECT_EQ(r.body, c.body_received);
    EXPECT_EQ(r.app_name, "Vantrelle");
    EXPECT_EQ(r.desktop_entry, "com.pommeray.desktop.dev");
    EXPECT_EQ(r.replaces_id, 0U);
    // In the notification protocol -1 leaves the time on screen to the server.
    EXPECT_EQ(r.expire_timeout, -1);
  }
}

TEST_F(Notifications, ShowNotificationUsesTheDesktopOrTheNotifierInPlace) {
  pommeray::platform::fakes::FakeApp app("com.pommeray.desktop");
  {
    BusService server({});
    EXPECT_EQ(show_notification(app, "Title", "Body"), std::nullopt);
    ASSERT_EQ(server.received().size(), 1U);
    EXPECT_EQ(server.received()[0].desktop_entry, "com.pommeray.desktop");
  }
  // The fake is not passed to show_notification; constructing it is enough to put it in place of
  // the desktop's notifier, so it takes the next call.
  fakes::FakeNotifier fake;
  fake.fail_with("The notification could not be shown: full.");
  EXPECT_EQ(show_notification(app, "T", "B"), "The notification could not be shown: full.");
  ASSERT_EQ(fake.shown().size(), 1U);
  EXPECT_EQ(fake.shown()[0].title, "T");
}

TEST_F(Notifications, FailuresAreSentences) {
  // Has to come before the service below is created, as it relies on the name having no owner.
  EXPECT_EQ(ordinary().show("id", "T", "B"), kNoNotificationServer);  // nobody owns the name

  BusService::Options refusing;
  refusing.refuse_notify = "Too many notifications";
  BusService server(refusing);
  EXPECT_EQ(ordinary().show("id", "T", "B"), "The notification could not be shown: Too many notifications.");
}

TEST_F(Notifications, APackagedAppGoesThroughThePortal) {
  // The second function supplies the app's identity, which a packaged notifier needs in addition
  // to the portal itself.
  DesktopNotifier packaged([] { return true; }, [] { return std::optional<std::string>("com.pommeray.desktop"); });
  EXPECT_EQ(packaged.show("id", "T", "B"), kNoNotificationPortal);

  BusService server(portal());
  EXPECT_EQ(packaged.show("id", "Fuel & oil", "<b>due</b>"), std::nullopt);
  EXPECT_EQ(packaged.show("id", "Second", ""), std::nullopt);
  ASSERT_EQ(server.received().size(), 2U);
  EXPECT_EQ(server.received()[0].summary, "Fuel & oil");
  EXPECT_EQ(server.received()[0].body, "<b>due</b>");  // the portal's body is plain text
  EXPECT_EQ(server.received()[1].body, "");
  EXPECT_FALSE(server.received()[0].portal_id.empty());
  EXPECT_NE(server.received()[0].portal_id, server.received()[1].portal_id);  // the second does not replace the first

  DesktopNotifier without_id([] { return true; }, [] { return std::optional<std::string>(); });
  EXPECT_EQ(without_id.show("id", "T", "B"), kNoAppUserModelId);
  // Still two: without an identity the call ends before anything is sent, although the portal is
  // there.
  EXPECT_EQ(server.received().size(), 2U);
}

// The main thread's identity is process-wide, so this runs in a process of its own.
TEST_F(Notifications, OnTheMainThreadItDoesNotWaitForTheServer) {
  // The threadsafe style runs the test program again for the child, so the child does not inherit
  // a fork of a process with other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The server holds its reply, so a show() that waited for it could not report success before
  // release(). The child exits with 0 only if show() succeeded at once, the notification arrived
  // and the held call was answered after release().
  EXPECT_EXIT(
      {
        BusService::Options slow;
        slow.hold_notify = true;
        BusService server(slow);
        mark_main_thread();
        const bool answered_at_once = !ordinary().show("id", "T", "B").has_value();
        const bool arrived = server.wait_for(1);
        const bool unanswered = server.received().size() == 1;  // still held: show() did not wait
        server.release();
        std::exit(answered_at_once && arrived && unanswered && server.wait_for_answered() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(PackageIdentity, FlatpakMarksAPackagedProcess) {
  namespace fs = std::filesystem;
  const fs::path folder = testing_support::fresh_folder("info");
  const fs::path info = folder / ".flatpak-info";
  const fs::path bare = folder / "bare-info";
  const fs::path absent = folder / "absent";
  testing_support::write_text(info, "[Application]\nname=com.pommeray.desktop\nruntime=runtime/x/y/z\n");
  testing_support::write_text(bare, "[Instance]\ninstance-id=1\n");

  struct Case {
    fs::path file;
    const char* flatpak_id;
    bool packaged;
    std::optional<std::string> app_id;
  };
  // The file's mere presence marks the process as packaged. The identity comes from the file's
  // name entry first and from the environment value otherwise; an empty value counts as unset.
  const Case cases[] = {
      {absent, nullptr, false, std::nullopt},
      {absent, "", false, std::nullopt},
      {absent, "org.example.Env", true, "org.example.Env"},
      {info, nullptr, true, "com.pommeray.desktop"},
      {info, "org.example.Env", true, "com.pommeray.desktop"},  // the sandbox's file wins
      {bare, nullptr, true, std::nullopt},                      // packaged, but nothing names the app
      {bare, "org.example.Env", true, "org.example.Env"},
  };
  for (const Case& c : cases) {
    // The null check is needed because a null pointer cannot be added to a std::string.
    const std::string label = c.file.filename().string() + " / " + (c.flatpak_id ? c.flatpak_id : "(unset)");
    EXPECT_EQ(packaged_by(c.file, c.flatpak_id), c.packaged) << label;
    EXPECT_EQ(package_app_id(c.file, c.flatpak_id), c.app_id) << label;
  }
  // The real answer depends on where the tests run, so only its staying the same between two calls
  // is checked.
  EXPECT_EQ(is_packaged(), is_packaged());
}

}  // namespace
}  // namespace pommeray::platform
