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
  ASSERT_EQ(std::system("printf 'pw\\n' | gnome-keyring-daemon --replace --unlock --components=secrets >/dev/null 2>&1"
                        " && gdbus wait --session --timeout 10 org.freedesktop.secrets"),
            0);
  const SecretRead after = store.read(kService, "server_url");
  EXPECT_FALSE(after.failed()) << *after.error;
  EXPECT_EQ(secret_service_clients_opened(), 2u);
  EXPECT_EQ(store.write(kService, "access_token", "again"), std::nullopt);
  EXPECT_EQ(store.read(kService, "access_token").value, "again");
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
