/*
 * Runs reveal_saved_file against a real session bus and checks which of two ways the saved file
 * was shown: by a file manager over D-Bus, or by opening its folder. FileManager plays the service
 * on its own thread, with its own main context and connection, and records the calls it gets under
 * a mutex. Each table row starts it accepting or refusing or leaves it out, turns the default main
 * context until the answer is in, then compares the answer, the recorded call and the opened
 * folders.
 */
#include "alerts/saved_files.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pommeray::alerts {
namespace {

namespace fs = std::filesystem;

// GDBus checks incoming arguments against this signature before it calls on_call, so the format
// string there can rely on an array of strings followed by a string.
constexpr const char* kFileManager = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>)";

struct ShowItems {
  std::vector<std::string> uris;
  std::string startup_id;
};

// Owns org.freedesktop.FileManager1 on its own connection and thread, as a file manager would.
class FileManager {
 public:
  // Returns only once run() has asked for the bus name, so the code under test cannot call too
  // early. The thread starts in the body because it uses members declared after thread_, which
  // must be built first.
  explicit FileManager(bool refuse) : refuse_(refuse) {
    thread_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    ready_cv_.wait(lock, [this] { return ready_; });
  }
  ~FileManager() {
    g_main_loop_quit(loop_);
    thread_.join();
  }

  std::vector<ShowItems> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  void run() {
    GMainContext* context = g_main_context_new();
    // Object callbacks are delivered to the context that is thread default at registration, so
    // this push has to come before the object is registered.
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kFileManager, nullptr);
    static const GDBusInterfaceVTable vtable = {&FileManager::on_call, nullptr, nullptr, {}};
    // Registered before the name is requested: whoever finds the name owned also finds the object
    // behind it.
    const guint registration =
        g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable, this,
                                          nullptr, nullptr);
    GVariant* owned = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.FileManager1", 4U), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, nullptr);
    if (owned != nullptr) g_variant_unref(owned);
    {
      std::lock_guard lock(mutex_);
      ready_ = true;
    }
    ready_cv_.notify_all();
    g_main_loop_run(loop_);
    g_dbus_connection_unregister_object(bus, registration);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    g_dbus_node_info_unref(node);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                      GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FileManager*>(data);
    ShowItems call;
    GVariantIter* uris = nullptr;
    const gchar* startup = nullptr;
    // The array comes out as an iterator that must be freed, while &s lends pointers into
    // parameters; the strings are copied before the invocation is answered and given up.
    g_variant_get(parameters, "(as&s)", &uris, &startup);
    const gchar* uri = nullptr;
    while (g_variant_iter_next(uris, "&s", &uri)) call.uris.emplace_back(uri);
    g_variant_iter_free(uris);
    call.startup_id = startup;
    {
      // Recorded before the reply goes out, so a test that has its answer finds the call in
      // calls().
      std::lock_guard lock(self->mutex_);
      self->calls_.push_back(call);
    }
    if (self->refuse_) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", "no window");
    } else {
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  bool refuse_;
  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  std::mutex mutex_;
  std::condition_variable ready_cv_;
  bool ready_ = false;
  std::vector<ShowItems> calls_;
};

enum class Manager { none, shows, refuses };

struct RevealCase {
  const char* name = "";
  Manager manager = {};
  std::optional<std::string> opener_refuses = {};  // none: the folder opens
  bool shown_by_manager = {};
  std::optional<std::string> want = {};
};

class Reveal : public ::testing::TestWithParam<RevealCase> {
 protected:
  void SetUp() override {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "needs a private session bus";
  }
};

TEST_P(Reveal, ShowsTheFileOrItsFolder) {
  const RevealCase& c = GetParam();
  std::optional<FileManager> manager;
  if (c.manager != Manager::none) manager.emplace(c.manager == Manager::refuses);

  std::vector<fs::path> opened;
  // Two levels: the outer one is empty until the callback runs, the inner one is empty on success
  // and holds the text on failure.
  std::optional<std::optional<std::string>> answer;
  reveal_saved_file(
      "saved/Unit 12.pdf", [&](std::optional<std::string> failure) { answer = std::move(failure); },
      [&](const fs::path& folder, Reply done) {
        opened.push_back(folder);
        done(c.opener_refuses);
      });
  // The count limits turns, not time, since each turn may block until an event comes.
  for (int i = 0; i < 100000 && !answer; ++i) g_main_context_iteration(nullptr, TRUE);

  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, c.want);
  const fs::path absolute = fs::current_path() / "saved" / "Unit 12.pdf";
  if (manager) {
    ASSERT_EQ(manager->calls().size(), 1U);
    // The relative path must arrive absolute and escaped, ending in saved/Unit%2012.pdf.
    gchar* uri = g_filename_to_uri(absolute.c_str(), nullptr, nullptr);
    EXPECT_EQ(manager->calls()[0].uris, std::vector<std::string>{uri});
    g_free(uri);
    EXPECT_EQ(manager->calls()[0].startup_id, "");
  }
  if (c.shown_by_manager) {
    EXPECT_TRUE(opened.empty());
  } else {
    EXPECT_EQ(opened, std::vector<fs::path>{absolute.parent_path()});  // the folder, never the file
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Reveal, ::testing::Values(
    RevealCase{.name = "file_manager_shows_it", .manager = Manager::shows, .shown_by_manager = true},
    RevealCase{.name = "nobody_owns_the_name", .manager = Manager::none, .shown_by_manager = false},
    RevealCase{.name = "file_manager_refuses", .manager = Manager::refuses, .shown_by_manager = false},
    RevealCase{.name = "nothing_opens_the_folder", .manager = Manager::none,
               .opener_refuses = "no program opens folders", .shown_by_manager = false,
               .want = "Could not show saved/Unit 12.pdf: no program opens folders"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pommeray::alerts
