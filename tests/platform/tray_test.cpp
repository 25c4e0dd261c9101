// Our StatusNotifierItem against a tray host the test owns (org.kde.StatusNotifierWatcher)
// on a private session bus. The item lives on this thread's main context, which the test
// runs while it waits; the test's calls to the item go out from other threads.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/status_notifier.h"
#include "tests/support/tray_watcher.h"

namespace pommeray::platform {
namespace {

using testing_support::TrayWatcher;

// Runs this thread's main context until done() holds or the time is up; returns done().
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  // The steady clock keeps the limit true if the system time is changed meanwhile.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    // The iteration does not block, because done() may turn true through another thread without
    // any event on this context. The short sleep keeps an idle wait from using up a processor.
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Asked once more, so a condition met during the last pass still counts when the time has run
  // out.
  return done();
}

// A 2 × 1 icon whose bytes tell their places apart.
RgbaImage small_icon() { return {2, 1, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}}; }

// Holds two connections: the item is exported on bus_, and client_ plays the host that calls it.
// Inside this class its own name hides the tray interface, which is why that one is written
// platform::Tray.
class Tray : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves SetUp and the test body out but still runs TearDown, so the pointers may be
    // null there.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "needs a private session bus";
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus_, nullptr);
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // g_bus_get_sync would hand out the same shared connection again. Opening the address directly
    // gives a second one, and the message bus flag makes it say hello to the bus and get a unique
    // name of its own.
    client_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    ASSERT_NE(client_, nullptr);
  }

  void TearDown() override {
    // The item goes first, while the connection it is exported on is still held and this thread
    // can still run its context.
    tray_.reset();
    // Let what the item's end put on the bus go out before the next test.
    pump_until([] { return false; }, std::chrono::milliseconds(50));
    if (client_ != nullptr) {
      // This connection is the fixture's own and can be closed. The shared one below is only
      // released, since other users in the process may hold it.
      g_dbus_connection_close_sync(client_, nullptr, nullptr);
      g_object_unref(client_);
    }
    if (bus_ != nullptr) g_object_unref(bus_);
  }

  TraySpec spec() {
    TraySpec s;
    s.id = "main";
    s.app_id = "com.pommeray.desktop.dev";
    s.title = "Vantrelle";
    s.tooltip = "Vantrelle";
    s.icon = small_icon();
    // The entry without id and label becomes the separator that the layout test looks for.
    s.menu = {{"tray.open", "Open Vantrelle"}, {}, {"tray.settings", "Desktop app settings"}, {"tray.quit", "Quit Vantrelle"}};
    // Both handlers only record what came in, so a test can compare the exact list, including
    // anything that should not have arrived.
    s.on_event = [this](const TrayEvent& e) { events_.push_back(e); };
    s.on_menu = [this](const std::string& id) { chosen_.push_back(id); };
    return s;
  }

  void create() {
    auto made = create_status_notifier(bus_, spec());
    // The message after the assertion is evaluated only on failure, so std::get for the error text
    // does not throw when a tray was made.
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<platform::Tray>>(made)) << std::get<std::string>(made);
    tray_ = std::move(std::get<std::unique_ptr<platform::Tray>>(made));
  }

  // A call from another connection and thread, answered while this thread runs the item.
  // refused: where the refusal goes when the call is expected to fail; else it fails the test.
  GVariant* call(const std::string& dest, const char* path, const char* interface, const char* method,
                 GVariant* parameters, const char* reply_type, std::string* refused = nullptr) {
    // Parameters come in floating. Taking a reference here keeps them valid for the other thread
    // until the release below, whatever the call does with its own reference.
    if (parameters != nullptr) g_variant_ref_sink(parameters);
    // The blocking call needs a real thread. Made here it would stop the main context that has to
    // answer it, and a deferred future would never report ready.
    auto answer = std::async(std::launch::async, [&] {
      GError* error = nullptr;
      // The call gives up after 5 seconds, well inside the 10 seconds of the wait below, so a
      // silent item ends in an error from the bus.
      GVariant* reply = g_dbus_connection_call_sync(client_, dest.c_str(), path, interface, method, parameters,
                                                    G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                                                    &error);
      if (error != nullptr) {
        if (refused != nullptr) *refused = error->message;
        else ADD_FAILURE() << method << ": " << error->message;
        g_error_free(error);
      }
      return reply;
    });
    EXPECT_TRUE(pump_until([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    if (parameters != nullptr) g_variant_unref(parameters);
    // The caller owns the reply and must release it; it is null when the call failed.
    return answer.get();
  }

  // Get wraps its result in a variant. The value inside is returned with a reference of its own
  // for the caller to release, or null when the call failed.
  GVariant* item_property(const std::string& service, const char* name) {
    GVariant* reply = call(service, kItemPath, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", kItemInterface, name), "(v)");
    if (reply == nullptr) return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
  }

  std::string tooltip_text(const std::string& service) {
    GVariant* value = item_property(service, "ToolTip");
    if (value == nullptr) return "(none)";
    const gchar* icon = nullptr;
    const gchar* title = nullptr;
    const gchar* body = nullptr;
    GVariantIter* pixmaps = nullptr;
    // The strings taken with & point into value, so the text is put together before value is
    // released. The pixmap iterator is allocated and needs its own free.
    g_variant_get(value, "(&sa(iiay)&s&s)", &icon, &pixmaps, &title, &body);
    // Gives title, body and icon name in that order: a tooltip with a title alone reads
    // "Vantrelle||".
    std::string text = std::string(title) + "|" + body + "|" + icon;
    g_variant_iter_free(pixmaps);
    g_variant_unref(value);
    return text;
  }

  // The menu's layout as dbusmenu gives it, printed.
  std::string layout(const std::string& service) {
    // An empty list of names asks dbusmenu for all properties; 0 is the root item and -1 means
    // every level below it.
    const gchar* all_properties[] = {nullptr};
    GVariant* reply = call(service, kMenuPath, "com.canonical.dbusmenu", "GetLayout",
                           g_variant_new("(ii^as)", 0, -1, all_properties), "(u(ia{sv}av))");
    if (reply == nullptr) return {};
    // Printed without type annotations, which is the form the label searches and the pattern in
    // menu_id expect.
    gchar* text = g_variant_print(reply, FALSE);
    std::string printed = text;
    g_free(text);
    g_variant_unref(reply);
    return printed;
  }

  // The dbusmenu id of the item with this label.
  std::optional<int> menu_id(const std::string& service, const std::string& label) {
    const std::string printed = layout(service);
    // The id stands right before the item's properties, so text such as (3, {'label': <'Quit
    // Vantrelle'> yields 3. Excluding } keeps the match within one item. The label goes in as
    // pattern text, so it must hold no regex characters.
    const std::regex item("\\((\\d+), \\{[^}]*'label': <'" + label + "'>");
    std::smatch match;
    if (!std::regex_search(printed, match, item)) return std::nullopt;
    return std::stoi(match[1]);
  }

  // n counts from 1. If too few registrations come, the expectation is marked failed and an empty
  // name is returned, so nothing is read past the end of the list.
  std::string registered_service(TrayWatcher& watcher, std::size_t n = 1) {
    EXPECT_TRUE(pump_until([&] { return watcher.registrations().size() >= n; })) << "no registration came";
    auto all = watcher.registrations();
    return all.size() >= n ? all[n - 1].service : std::string();
  }

  GDBusConnection* bus_ = nullptr;
  GDBusConnection* client_ = nullptr;
  std::unique_ptr<platform::Tray> tray_;
  std::vector<TrayEvent> events_;
  std::vector<std::string> chosen_;
};

TEST_F(Tray, RegistersWithTheHostWhichReadsItsTooltipIconAndMenu) {
  TrayWatcher watcher;
  ASSERT_TRUE(watcher.owns_name());
  create();
  const std::string service = registered_service(watcher);
  EXPECT_TRUE(service.starts_with("org.kde.StatusNotifierItem-")) << service;
  // The registration has to come over the connection given to create_status_notifier, not over
  // another one.
  EXPECT_EQ(watcher.registrations()[0].sender, g_dbus_connection_get_unique_name(bus_));
  EXPECT_TRUE(pump_until([&] { return tray_->shown_by_host(); }));

  EXPECT_EQ(tooltip_text(service), "Vantrelle||");

  GVariant* pixmaps = item_property(service, "IconPixmap");
  ASSERT_NE(pixmaps, nullptr);
  ASSERT_EQ(g_variant_n_children(pixmaps), 1U);
  gint32 width = 0;
  gint32 height = 0;
  GVariant* bytes = nullptr;
  // The @ hands out the byte array as a variant with its own reference, released further down.
  g_variant_get_child(pixmaps, 0, "(ii@ay)", &width, &height, &bytes);
  gsize size = 0;
  // The data pointer belongs to bytes, so the comparison copies it out before the release. The
  // first pixel, 10 20 30 40 as RGBA, must arrive as 40 10 20 30.
  const auto* data = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes, &size, 1));
  // ARGB32 in network byte order: A, R, G, B for each pixel.
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + size),
            (std::vector<std::uint8_t>{0x40, 0x10, 0x20, 0x30, 0x80, 0x50, 0x60, 0x70}));
  EXPECT_EQ(std::pair(width, height), std::pair(2, 1));
  g_variant_unref(bytes);
  g_variant_unref(pixmaps);

  struct Property {
    const char* name;
    std::string printed;
  };
  const Property properties[] = {
      {"Category", "'ApplicationStatus'"}, {"Id", "'com.pommeray.desktop.dev'"}, {"Title", "'Vantrelle'"},
      {"Status", "'Active'"},              {"ItemIsMenu", "false"},               {"Menu", "objectpath '/MenuBar'"},
  };
  for (const auto& p : properties) {
    GVariant* value = item_property(service, p.name);
    ASSERT_NE(value, nullptr) << p.name;
    // Printed with type annotations, so Menu must be a real object path; a plain string with the
    // same text would print without the word objectpath.
    gchar* printed = g_variant_print(value, TRUE);
    EXPECT_EQ(printed, p.printed) << p.name;
    g_free(printed);
    g_variant_unref(value);
  }

  const std::string menu = layout(service);
  EXPECT_NE(menu.find("'label': <'Open Vantrelle'>"), std::string::npos) << menu;
  EXPECT_NE(menu.find("'type': <'separator'>"), std::string::npos) << menu;
  EXPECT_NE(menu.find("'label': <'Quit Vantrelle'>"), std::string::npos) << menu;
}

TEST_F(Tray, TheHostsClicksAndMenuEventsReachTheHandlers) {
  TrayWatcher watcher;
  create();
  const std::string service = registered_service(watcher);

  struct Case {
    const char* method;
    // A function rather than a ready value: each call gets fresh floating parameters, made at the
    // moment they are needed and released by call().
    GVariant* (*arguments)();
    TrayEvent expected;
  };
  const Case cases[] = {
      {"Activate", [] { return g_variant_new("(ii)", 10, 20); }, {TrayEvent::Kind::click, TrayEvent::Button::left}},
      {"SecondaryActivate", [] { return g_variant_new("(ii)", 0, 0); },
       {TrayEvent::Kind::click, TrayEvent::Button::middle}},
      {"ContextMenu", [] { return g_variant_new("(ii)", 0, 0); }, {TrayEvent::Kind::click, TrayEvent::Button::right}},
      {"Scroll", [] { return g_variant_new("(is)", 120, "vertical"); },
       {TrayEvent::Kind::scroll, TrayEvent::Button::middle}},
  };
  for (const auto& c : cases) {
    // Emptied for each method, so the count below belongs to this call alone.
    events_.clear();
    GVariant* reply = call(service, kItemPath, kItemInterface, c.method, c.arguments(), "()");
    if (reply != nullptr) g_variant_unref(reply);
    // Checked without a further wait: the event must have reached the handler by the time the host
    // has its reply.
    ASSERT_EQ(events_.size(), 1U) << c.method;
    EXPECT_EQ(events_[0], c.expected) << c.method;
  }

  // The menu server hands out the ids, so the test looks one up by label, as a host would from the
  // layout.
  const auto settings = menu_id(service, "Desktop app settings");
  ASSERT_TRUE(settings) << layout(service);
  GVariant* reply = call(service, kMenuPath, "com.canonical.dbusmenu", "Event",
                         g_variant_new("(isvu)", *settings, "clicked", g_variant_new_int32(0), 0U), "()");
  if (reply != nullptr) g_variant_unref(reply);
  // Unlike the clicks above, a menu choice may reach the handler after the reply, hence the wait.
  EXPECT_TRUE(pump_until([&] { return !chosen_.empty(); }));
  EXPECT_EQ(chosen_, std::vector<std::string>{"tray.settings"});
}

TEST_F(Tray, ANewMenuReplacesTheOldOneAndItsItemsAnswerNoMore) {
  TrayWatcher watcher;
  create();
  const std::string service = registered_service(watcher);
  // Read before the menu is replaced, since the old item can no longer be found by label
  // afterwards.
  const auto old_quit = menu_id(service, "Quit Vantrelle");
  ASSERT_TRUE(old_quit);

  // set_menu returns an error text when it fails, so no value means success.
  EXPECT_EQ(tray_->set_menu({{"tray.open", "Open Vantrelle"}, {"tray.open-quarro", "Open Quarro"}}), std::nullopt);
  const auto quarro = menu_id(service, "Open Quarro");
  ASSERT_TRUE(quarro) << layout(service);
  EXPECT_FALSE(menu_id(service, "Quit Vantrelle"));

  // The old item is gone from the server; the new one reaches the handler.
  std::string refused;
  GVariant* reply = call(service, kMenuPath, "com.canonical.dbusmenu", "Event",
                         g_variant_new("(isvu)", *old_quit, "clicked", g_variant_new_int32(0), 0U), "()", &refused);
  if (reply != nullptr) g_variant_unref(reply);
  // An event for a removed id has to be refused by the server rather than quietly accepted.
  EXPECT_NE(refused, "");
  reply = call(service, kMenuPath, "com.canonical.dbusmenu", "Event",
               g_variant_new("(isvu)", *quarro, "clicked", g_variant_new_int32(0), 0U), "()");
  if (reply != nullptr) g_variant_unref(reply);
  EXPECT_TRUE(pump_until([&] { return !chosen_.empty(); }));
  // Exactly one entry also shows that the old item's event did not get through to the handler.
  EXPECT_EQ(chosen_, std::vector<std::string>{"tray.open-quarro"});
}

// Keeps GLib's shared worker threads busy until it ends, as the rest of a program may: what
// waits for one of them (such as the menu server's own lookup of the bus) waits with it.
class BusyWorkers {
 public:
  // The count is set in full before a task starts, so it reaches zero only when every task has
  // ended.
  explicit BusyWorkers(int count) : unfinished_(count) {
    for (int i = 0; i < count; ++i) {
      GTask* task = g_task_new(nullptr, nullptr, nullptr, nullptr);
      g_task_set_task_data(task, this, nullptr);
      g_task_run_in_thread(task, [](GTask*, gpointer, gpointer self, GCancellable*) {
        static_cast<BusyWorkers*>(self)->hold();
      });
      // The running task holds its own reference, so this one can go at once.
      g_object_unref(task);
    }
  }
  // Sets the release under the lock and then waits for the count, because each task holds a bare
  // pointer to this object.
  ~BusyWorkers() {
    std::unique_lock lock(mutex_);
    released_ = true;
    changed_.notify_all();
    // Tasks still queued start, see the release and end; none may outlive this.
    changed_.wait(lock, [this] { return unfinished_ == 0; });
  }
  BusyWorkers(const BusyWorkers&) = delete;
  BusyWorkers& operator=(const BusyWorkers&) = delete;

 private:
  void hold() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return released_; });
    --unfinished_;
    // Notified while the lock is still held. Otherwise the destructor could see zero, return and
    // destroy the condition variable just as this thread is about to use it.
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int unfinished_;
  bool released_ = false;
};

// The busy workers stay until the test ends, yet it does not hang: the pool keeps growing until
// the menu server's lookup gets a thread, within the ten seconds of the wait. An item that
// registered before then would be caught by the menu read that follows at once.
TEST_F(Tray, TheHostIsToldOfTheIconOnlyOnceItsMenuAnswers) {
  TrayWatcher watcher;
  // More than the shared pool's threads: it grows by one about every tenth of a second.
  BusyWorkers busy(16);
  create();
  const std::string service = registered_service(watcher);
  // A host reads the menu as soon as the item registers.
  EXPECT_TRUE(menu_id(service, "Quit Vantrelle")) << layout(service);
}

TEST_F(Tray, ChangedTooltipAndIconAreAnnouncedAndRead) {
  TrayWatcher watcher;
  create();
  const std::string service = registered_service(watcher);

  std::vector<std::string> signals;
  // The callback runs on the main context of the subscribing thread, so the plain vector needs no
  // lock. No sender or signal name is given, so each signal of the item's interface at that path
  // is recorded.
  const guint subscription = g_dbus_connection_signal_subscribe(
      client_, nullptr, kItemInterface, nullptr, kItemPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant*, gpointer data) {
        static_cast<std::vector<std::string>*>(data)->push_back(signal);
      },
      &signals, nullptr);
  // The subscription reaches the bus before the changes do: a round trip on the same connection.
  GVariant* ping = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Peer", "Ping",
                        nullptr, "()");
  if (ping != nullptr) g_variant_unref(ping);

  EXPECT_EQ(tray_->set_tooltip("Vantrelle — checking shortly"), std::nullopt);
  // No value takes the icon away; the property read below must then hold an empty list of pixmaps.
  EXPECT_EQ(tray_->set_icon(std::nullopt), std::nullopt);
  EXPECT_TRUE(pump_until([&] { return signals.size() >= 2; }));
  EXPECT_EQ(signals, (std::vector<std::string>{"NewToolTip", "NewIcon"}));
  // Ended before the vector it writes to goes out of scope.
  g_dbus_connection_signal_unsubscribe(client_, subscription);

  EXPECT_EQ(tooltip_text(service), "Vantrelle — checking shortly||");
  GVariant* pixmaps = item_property(service, "IconPixmap");
  ASSERT_NE(pixmaps, nullptr);
  EXPECT_EQ(g_variant_n_children(pixmaps), 0U);
  g_variant_unref(pixmaps);
}

TEST_F(Tray, AHostThatLeavesAndComesBackGetsTheIconAgain) {
  // Held by pointer so that the host can leave the bus in the middle of the test.
  auto first = std::make_unique<TrayWatcher>();
  create();
  const std::string service = registered_service(*first);
  ASSERT_TRUE(pump_until([&] { return tray_->shown_by_host(); }));

  first.reset();
  EXPECT_TRUE(pump_until([&] { return !tray_->shown_by_host(); }));

  TrayWatcher second;
  ASSERT_TRUE(second.owns_name());
  // The item keeps its service name and registers it again with the new host, without being
  // created a second time.
  EXPECT_EQ(registered_service(second), service);
  EXPECT_TRUE(pump_until([&] { return tray_->shown_by_host(); }));
}

TEST_F(Tray, NoHostIsNoErrorAndTheIconRegistersOnceOneStarts) {
  create();
  // No context has run since the item was made. Creating it without a host has to succeed, and it
  // must not claim to be shown.
  EXPECT_FALSE(tray_->shown_by_host());
  TrayWatcher watcher;
  EXPECT_TRUE(registered_service(watcher).starts_with("org.kde.StatusNotifierItem-"));
  EXPECT_TRUE(pump_until([&] { return tray_->shown_by_host(); }));
}

TEST_F(Tray, AWatcherWithoutAHostShowsNothing) {
  TrayWatcher watcher({.host_registered = false, .on_register = {}});
  create();
  // Called for its wait alone: the item registers with the watcher even while no host is there,
  // and becomes shown only when the watcher reports one.
  registered_service(watcher);
  watcher.set_host_registered(true);
  EXPECT_TRUE(pump_until([&] { return tray_->shown_by_host(); }));
  watcher.set_host_registered(false);
  EXPECT_TRUE(pump_until([&] { return !tray_->shown_by_host(); }));
}

TEST_F(Tray, AnItemThatCannotBeExportedIsAnError) {
  // The path is taken on this connection (by an item already there), so the export fails.
  create();
  // Uses the same connection as the first item and so the same object path. The failure must come
  // back as text, not as a tray.
  auto second = create_status_notifier(bus_, spec());
  ASSERT_TRUE(std::holds_alternative<std::string>(second));
  EXPECT_TRUE(std::get<std::string>(second).starts_with("the tray icon could not be put on the session bus: "))
      << std::get<std::string>(second);
}

// A plain test without the fixture, so it runs where there is no session bus. The bytes are only
// reordered: half-transparent blue keeps 255 and is not scaled by its alpha of 128.
TEST(TrayPixels, IconPixmapIsArgbInNetworkOrder) {
  struct Case {
    const char* name;
    RgbaImage image;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {"opaque red", {1, 1, {255, 0, 0, 255}}, {255, 255, 0, 0}},
      {"half-transparent blue", {1, 1, {0, 0, 255, 128}}, {128, 0, 0, 255}},
      {"two pixels", {2, 1, {1, 2, 3, 4, 5, 6, 7, 8}}, {4, 1, 2, 3, 8, 5, 6, 7}},
      {"empty", {0, 0, {}}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(argb32_network_order(c.image), c.expected) << c.name;
}

}  // namespace
}  // namespace pommeray::platform
