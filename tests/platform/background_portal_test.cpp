/*
 * Runs request_background against a fake Background portal on the session bus. The fake serves its
 * bus object from its own thread and main context, because the test thread is inside
 * request_background while the answer is produced. A call is recorded under the mutex, answered
 * with a request path, and followed by a Response signal on that path; the test then reads the
 * record through asked(). The fake lives for one case only, so the last test can expect to find no
 * portal at all.
 */
#include "platform/background_portal.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pommeray::platform {
namespace {

// GDBus checks incoming arguments against this description before on_call runs, which is why
// on_call can unpack them without testing their types.
constexpr const char* kInterface = R"(<node>
  <interface name="org.freedesktop.portal.Background">
    <method name="RequestBackground">
      <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
  </interface>
</node>)";

// One recorded call. An option the caller left out keeps its default here, so a missing
// "autostart" looks the same as false.
struct Asked {
  std::string parent_window;
  std::string reason;
  bool autostart = false;
  std::vector<std::string> commandline;
  std::string handle_token;
};

// The Background portal as the desktop runs it, on the test's private session bus: answers
// each request on the request's own path with the response the test chose.
class FakePortal {
 public:
  FakePortal(guint32 response, bool background, bool autostart)
      : response_(response), background_(background), autostart_(autostart) {
    // Started in the body, not in the initializer list: the mutex, the condition variable and the
    // flags are declared after thread_ and would not exist yet. The wait below keeps a test from
    // calling before the bus name has been requested.
    thread_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    ready_cv_.wait(lock, [this] { return ready_; });
  }
  ~FakePortal() {
    g_main_loop_quit(loop_);
    // The thread uses the members until run() returns, so it must be joined before they are
    // destroyed.
    thread_.join();
  }

  std::vector<Asked> asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  void run() {
    GMainContext* context = g_main_context_new();
    // GDBus delivers method calls to the context that is the thread's default at registration.
    // Without this push on_call would be sent to the global default context, which this thread
    // does not run.
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // A connection of its own, not the shared one from g_bus_get_sync, so that run() can close it
    // at the end without touching other users of the bus in this process.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakePortal::on_call, nullptr, nullptr, {}};
    const guint registration = g_dbus_connection_register_object(
        bus, "/org/freedesktop/portal/desktop", node->interfaces[0], &vtable, this, nullptr, nullptr);
    // The name is requested after the object is registered, so a caller that finds the name also
    // finds the method.
    GVariant* owned = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4U), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
        -1, nullptr, nullptr);
    if (owned != nullptr) g_variant_unref(owned);
    {
      // loop_ was set before this point, so the handshake over ready_ also makes it visible to the
      // destructor, which reads it from the test's thread.
      std::lock_guard lock(mutex_);
      ready_ = true;
    }
    ready_cv_.notify_all();
    g_main_loop_run(loop_);
    g_dbus_connection_unregister_object(bus, registration);
    // Closing the connection makes the bus drop the name, which frees it for the next case's fake.
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    g_dbus_node_info_unref(node);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  static void on_call(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*, const gchar*,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakePortal*>(data);
    Asked asked;
    const gchar* parent = nullptr;
    GVariant* options = nullptr;
    // "&s" borrows the string from parameters, while "@a{sv}" returns a new reference that is
    // released below. The texts looked up in options are borrowed too, so they are copied into
    // asked before that.
    g_variant_get(parameters, "(&s@a{sv})", &parent, &options);
    asked.parent_window = parent;
    const gchar* text = nullptr;
    if (g_variant_lookup(options, "reason", "&s", &text)) asked.reason = text;
    if (g_variant_lookup(options, "handle_token", "&s", &text)) asked.handle_token = text;
    // The "b" format writes a gboolean, which is an int; a C++ bool would be too small for it.
    gboolean flag = FALSE;
    if (g_variant_lookup(options, "autostart", "b", &flag)) asked.autostart = flag != FALSE;
    const gchar** line = nullptr;
    if (g_variant_lookup(options, "commandline", "^a&s", &line)) {
      for (const gchar** arg = line; *arg != nullptr; ++arg) asked.commandline.emplace_back(*arg);
      // "^a&s" allocates only the array; its strings still belong to options, so g_strfreev would
      // be wrong here.
      g_free(line);
    }
    g_variant_unref(options);
    {
      // Recorded before the reply goes out, so the call is already in asked_ when
      // request_background returns.
      std::lock_guard lock(self->mutex_);
      self->asked_.push_back(asked);
    }

    // The request path is built from the caller's unique name and its token: ":1.42" with token
    // "t" gives ".../request/1_42/t". The caller can therefore work out the path and subscribe
    // before it makes the call.
    std::string caller = sender + 1;  // without ':'
    for (char& c : caller) {
      if (c == '.') c = '_';
    }
    const std::string path = "/org/freedesktop/portal/desktop/request/" + caller + "/" + asked.handle_token;
    // The reply is queued ahead of the signal on the same connection, so the caller receives the
    // handle before the Response. This call also takes over the invocation.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));

    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&results, "{sv}", "background", g_variant_new_boolean(self->background_));
    g_variant_builder_add(&results, "{sv}", "autostart", g_variant_new_boolean(self->autostart_));
    // Addressed to the sender alone, not broadcast. g_variant_new consumes the builder, so it
    // needs no clearing.
    g_dbus_connection_emit_signal(bus, sender, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(ua{sv})", self->response_, &results), nullptr);
  }

  guint32 response_;
  bool background_;
  bool autostart_;
  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  std::mutex mutex_;
  std::condition_variable ready_cv_;
  bool ready_ = false;
  std::vector<Asked> asked_;
};

class BackgroundPortal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
      GTEST_SKIP() << "needs a private session bus (dbus-run-session)";
  }
};

const std::vector<std::string> kLine = {"/app/bin/pommeray", "--autostart"};

TEST_F(BackgroundPortal, AsksForAutostartWithTheCommandLineAndReadsTheAnswer) {
  struct Case {
    const char* name;
    bool enable;
    guint32 response;
    bool portal_autostart;
    // Response 0 gives an answer whose autostart value is the portal's, even when it differs from
    // the request; 1 and 2 give a failure, and the autostart value is then not looked at.
    std::optional<bool> want;  // none: a failure that is not a missing portal
  };
  const Case cases[] = {
      {"on", true, 0, true, true},
      {"off", false, 0, false, false},
      {"the user said no", true, 0, false, false},
      {"cancelled", true, 1, false, std::nullopt},
      {"ended by the portal", false, 2, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fake for each case, so that the size check below proves exactly one call was made for
    // it.
    FakePortal portal(c.response, c.portal_autostart, c.portal_autostart);
    const auto answer = request_background(c.enable, kLine, "the reason", std::chrono::seconds(20));
    if (c.want) {
      ASSERT_TRUE(std::holds_alternative<BackgroundAnswer>(answer)) << std::get<BackgroundFailure>(answer).description;
      EXPECT_EQ(std::get<BackgroundAnswer>(answer).autostart, *c.want);
    } else {
      ASSERT_TRUE(std::holds_alternative<BackgroundFailure>(answer));
      EXPECT_FALSE(std::get<BackgroundFailure>(answer).no_portal);
    }
    const auto asked = portal.asked();
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].autostart, c.enable);
    EXPECT_EQ(asked[0].commandline, kLine);
    EXPECT_EQ(asked[0].reason, "the reason");
    EXPECT_EQ(asked[0].parent_window, "");
    // The fake puts the token at the end of the request path, so an empty one would not give a
    // valid object path.
    EXPECT_FALSE(asked[0].handle_token.empty());
  }
}

TEST_F(BackgroundPortal, NoPortalIsSaidSo) {
  // Relies on nothing on the bus owning or being started for the portal's name. The 20 seconds are
  // only an upper limit.
  const auto answer = request_background(true, kLine, "the reason", std::chrono::seconds(20));
  ASSERT_TRUE(std::holds_alternative<BackgroundFailure>(answer));
  EXPECT_TRUE(std::get<BackgroundFailure>(answer).no_portal) << std::get<BackgroundFailure>(answer).description;
}

}  // namespace
}  // namespace pommeray::platform
