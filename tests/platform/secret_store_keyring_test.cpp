// The Secret Service store against a real gnome-keyring-daemon. CTest runs this inside a
// private session bus with a fresh, unlocked keyring of its own (tests/platform/CMakeLists.txt).
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/secret_store.h"

namespace pommeray::platform {
namespace {

const std::string kService = "com.pommeray.desktop.keyring-test";

void skip_without_keyring() {
  gchar* daemon = g_find_program_in_path("gnome-keyring-daemon");
  const bool installed = daemon != nullptr;
  g_free(daemon);
  if (!installed) GTEST_SKIP() << "gnome-keyring-daemon is not installed";
}

// What secret-tool finds for the entry, or none when it finds nothing.
std::optional<std::string> secret_tool_lookup(const std::string& key) {
  const std::string command = "secret-tool lookup service '" + kService + "' key '" + key + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return std::nullopt;
  std::string out;
  std::array<char, 256> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) out.append(buffer.data(), n);
  const int status = pclose(pipe.release());
  if (status != 0) return std::nullopt;
  return out;
}

// A new keyring daemon takes the name over from the running one, which ends.
int restart_keyring() {
  return std::system("printf 'pw\\n' | gnome-keyring-daemon --replace --unlock --components=secrets >/dev/null 2>&1"
                     " && gdbus wait --session --timeout 10 org.freedesktop.secrets");
}

TEST(Keyring, StoresReadsBackAndForgets) {
  skip_without_keyring();
  SecretStore& store = secret_service_store();
  struct Case {
    const char* key;
    std::string value;
  };
  const Case cases[] = {
      {"server_url", "http://127.0.0.1:6231"},
      {"access_token", "eyJhbGciOi.Ji9…—“quoted”"},
      {"refresh_token", std::string(4096, 'r')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_EQ(store.write(kService, c.key, "first"), std::nullopt);
    ASSERT_EQ(store.write(kService, c.key, c.value), std::nullopt) << "a second write replaces the entry";
    const SecretRead read = store.read(kService, c.key);
    ASSERT_FALSE(read.failed()) << *read.error;
    EXPECT_EQ(read.value, c.value);
    EXPECT_EQ(secret_tool_lookup(c.key), c.value);

    EXPECT_EQ(store.remove(kService, c.key), std::nullopt);
    const SecretRead gone = store.read(kService, c.key);
    EXPECT_FALSE(gone.failed()) << *gone.error;
    EXPECT_EQ(gone.value, std::nullopt);
    EXPECT_EQ(secret_tool_lookup(c.key), std::nullopt);
  }
  // A missing entry is no error, to read or to delete; the probe entry never exists.
  const SecretRead probe = store.read(kService, "availability-probe");
  EXPECT_FALSE(probe.failed()) << *probe.error;
  EXPECT_EQ(probe.value, std::nullopt);
  EXPECT_EQ(store.remove(kService, "never-written"), std::nullopt);
  // Entries of another service name are apart.
  ASSERT_EQ(store.write(kService, "access_token", "ours"), std::nullopt);
  EXPECT_EQ(store.read(kService + ".other", "access_token").value, std::nullopt);
  EXPECT_EQ(store.remove(kService, "access_token"), std::nullopt);
  EXPECT_EQ(secret_service_clients_opened(), 1u) << "one client serves every call";

  // A keyring that ended and came back: the next calls open a new client and work.
  ASSERT_EQ(restart_keyring(), 0);
  const SecretRead after = store.read(kService, "server_url");
  EXPECT_FALSE(after.failed()) << *after.error;
  EXPECT_EQ(secret_service_clients_opened(), 2u);
  EXPECT_EQ(store.write(kService, "access_token", "again"), std::nullopt);
  EXPECT_EQ(store.read(kService, "access_token").value, "again");
}

// In the program the bus's signals are dispatched, so the client learns of the new daemon and
// sends its calls there, under a session that daemon never opened.
TEST(Keyring, AClientThatFollowedTheNameToARestartedKeyringOpensAnew) {
  skip_without_keyring();
  SecretStore& store = secret_service_store();
  ASSERT_EQ(store.write(kService, "access_token", "before"), std::nullopt);
  const std::size_t opened = secret_service_clients_opened();

  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr);
  std::string owner;
  const guint watch = g_dbus_connection_signal_subscribe(
      bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
      "org.freedesktop.secrets", G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* args, gpointer out) {
        const gchar* now = nullptr;
        g_variant_get(args, "(&s&s&s)", nullptr, nullptr, &now);
        *static_cast<std::string*>(out) = now;
      },
      &owner, nullptr);
  ASSERT_EQ(restart_keyring(), 0);
  // The client's own watch of the name was queued with ours; dispatch both.
  while (owner.empty()) g_main_context_iteration(nullptr, TRUE);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  g_dbus_connection_signal_unsubscribe(bus, watch);
  g_object_unref(bus);

  const SecretRead after = store.read(kService, "access_token");
  EXPECT_FALSE(after.failed()) << *after.error;
  EXPECT_EQ(secret_service_clients_opened(), opened + 1);
  EXPECT_EQ(store.write(kService, "access_token", "after"), std::nullopt);
  EXPECT_EQ(store.read(kService, "access_token").value, "after");
  EXPECT_EQ(store.remove(kService, "access_token"), std::nullopt);
}

// Run in a session of its own: the keyring stays locked afterwards.
TEST(KeyringLocked, ALockedKeyringFailsInsteadOfPrompting) {
  skip_without_keyring();
  SecretStore& store = secret_service_store();
  ASSERT_EQ(store.write(kService, "access_token", "a1"), std::nullopt);

  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  ASSERT_NE(service, nullptr) << error->message;
  SecretCollection* collection =
      secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  ASSERT_NE(collection, nullptr) << (error ? error->message : "no default collection");
  GList objects{collection, nullptr, nullptr};
  ASSERT_GE(secret_service_lock_sync(service, &objects, nullptr, nullptr, &error), 1)
      << (error ? error->message : "nothing locked");
  ASSERT_TRUE(secret_collection_get_locked(collection));
  g_object_unref(collection);
  g_object_unref(service);

  // Each would need an unlock prompt: each fails at once with the store's reason.
  const SecretRead read = store.read(kService, "access_token");
  ASSERT_TRUE(read.failed()) << "read " << read.value.value_or("nothing");
  EXPECT_NE(read.error->find("locked"), std::string::npos) << *read.error;
  const auto written = store.write(kService, "refresh_token", "r1");
  ASSERT_TRUE(written.has_value());
  EXPECT_NE(written->find("locked"), std::string::npos) << *written;
  // The keyring leaves a locked entry in place when asked to clear it: that is a failure too.
  const auto removed = store.remove(kService, "access_token");
  ASSERT_TRUE(removed.has_value());
  EXPECT_NE(removed->find("locked"), std::string::npos) << *removed;
  // Whether an entry exists is known without unlocking.
  const SecretRead missing = store.read(kService, "availability-probe");
  EXPECT_FALSE(missing.failed()) << *missing.error;
  EXPECT_EQ(store.remove(kService, "never-written"), std::nullopt);
}

}  // namespace
}  // namespace pommeray::platform
