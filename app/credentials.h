#pragma once
// The sign-in of this computer in the credential store: the server address, the access
// token and the refresh token (and the PIN verifier, written by the PIN lock). The AppState
// copies are what the desktop side uses; the store is what survives a restart.
//
// Every store call and every change of the sign-in runs on one sequence, the credentials
// sequence, never on the main thread: a store call is a D-Bus round trip that a slow or hung
// keyring can stretch to its time-out. The commands post their work there and answer from it,
// so they keep the order the page sent them in (a save followed by a load sees the save). The
// store never waits for a person: a keyring that would have to prompt fails the call like a
// store that does not answer (platform/secret_store.h).
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/dispatch.h"
#include "app/state.h"
#include "base/json.h"
#include "base/tasks.h"
#include "platform/secret_store.h"

namespace pommeray::app {

inline constexpr std::string_view kServerUrlKey = "server_url";
inline constexpr std::string_view kAccessTokenKey = "access_token";
inline constexpr std::string_view kRefreshTokenKey = "refresh_token";
inline constexpr std::string_view kAppPinKey = "app_pin";
inline constexpr std::string_view kProbeKey = "availability-probe";

// The service name until the setup step gives the configured identifier.
inline constexpr std::string_view kDefaultAppIdentifier = "com.pommeray.desktop";

// The service's own server, and the servers of its former names that installations may
// still have stored.
inline constexpr std::string_view kProductServerOrigin = "https://vantrelle.com";
inline constexpr std::array<std::string_view, 2> kRetiredServerOrigins = {
    "https://pommeray.com",
    "https://marlowin.com",
};

// Development builds only.
inline constexpr const char* kDevServerUrlVariable = "DRUVO_DESKTOP_SERVER_URL";
inline constexpr std::string_view kDevServerUrl = "http://127.0.0.1:6231";

// What delete_credential answers when the entry may still be in the store.
inline constexpr std::string_view kSignInNotForgotten =
    "Vantrelle could not remove the sign-in saved on this computer, so it may sign you in again the next time it "
    "starts.";

// The sequence of every store call below; on the blocking pool, and never destroyed.
base::Sequence& credentials_sequence();

// The service name: keeps the first identifier it is given; later calls change nothing.
void remember_app_identifier(std::string_view identifier);
std::string app_identifier();

// The store access, on the credentials sequence only. Log lines name the key and the store's
// error, never a value.
// A read gives the value, none when there is no entry, or the error (logged
// "[credentials] could not read '{key}': {error}").
platform::SecretRead read_stored_credential(std::string_view key);
// Logs "[credentials] could not store '{key}': {error}" and gives false when refused.
bool write_stored_credential(std::string_view key, std::string_view value);
// A missing entry is no error; any other logs "[credentials] could not delete '{key}': {error}"
// and gives false: the entry may still be there.
bool delete_stored_credential(std::string_view key);

// Updates the AppState copy of the key (if it has one), then writes the store; gives the
// write's result. A non-empty access token clears the session-expired flag.
bool store_credential(AppState& state, std::string_view key, std::string value);
// Sets the copy of the key (if it has one) to none, then deletes the entry; gives the delete's
// result.
bool forget_credential(AppState& state, std::string_view key);

// Development builds (identifier ending ".dev") only: the address from the environment, or,
// when none is stored, the loopback stand-in on port 6231.
void apply_dev_server_url(AppState& state, std::string_view identifier);
// An address of a retired server becomes the product's (and is stored so); anything else,
// and everything in development builds, stays as it is.
std::string migrate_server_url(std::string address);

// Whether the store answers: a read of the probe entry that works or finds nothing.
bool probe_store();

// The setup step's reads: remembers the identifier (at once), then, on the credentials
// sequence, applies the development address and reads the three sign-in values into the
// copies. A failed read leaves the copy as it was. Never waits.
void setup_credentials(AppState& state, std::string_view identifier);

struct CredentialsReply {
  std::optional<std::string> serverUrl;
  std::optional<std::string> accessToken;
  std::optional<std::string> refreshToken;
  bool available = false;
};
// {"serverUrl", "accessToken", "refreshToken", "available"} in this order.
Json to_json(const CredentialsReply& reply);

// The bodies of load_credentials, save_credential and delete_credential, on the credentials
// sequence. The last two accept only the three sign-in keys and refuse others with
// "Unknown credential '{key}'."; delete_credential refuses with kSignInNotForgotten when the
// store did not confirm the entry is gone.
CredentialsReply load_credentials(AppState& state);
Answer save_credential(AppState& state, const std::string& key, std::string value);
Answer delete_credential(AppState& state, const std::string& key);

// For tests: puts a store in place of the Secret Service and forgets the remembered
// identifier, for the life of this object. Waits for the credentials sequence on both ends.
class ScopedSecretStore {
 public:
  explicit ScopedSecretStore(platform::SecretStore& store);
  ~ScopedSecretStore();
  ScopedSecretStore(const ScopedSecretStore&) = delete;
  ScopedSecretStore& operator=(const ScopedSecretStore&) = delete;

 private:
  platform::SecretStore* previous_ = nullptr;
  std::optional<std::string> previous_identifier_;
};

}  // namespace pommeray::app
