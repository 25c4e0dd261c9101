/*
 * Keeps the sign-in in two places, the AppState copies and the credential store, and moves values
 * between them. Setup and load go from store to copies, where a failed read keeps the copy and a
 * missing entry clears it; save and delete change the copy first and the store second. Server
 * addresses pass through a migration on the way in from either side. Store calls must run on the
 * credentials sequence, and they use the remembered identifier as service name, so setup has to
 * remember it before it posts its reads.
 */
#include "app/credentials.h"

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "base/log.h"
#include "base/utf8.h"
#include "config/app_config.h"
#include "platform/main_thread.h"

namespace pommeray::app {
namespace {

// Null means the platform's own store. Atomic because the scoped replacement swaps it from another
// thread than the one that reads it.
std::atomic<platform::SecretStore*> replaced_store{nullptr};

void assert_on_sequence() {
  // Checked only in builds that keep assertions; elsewhere the caller alone is responsible for
  // being on the sequence.
  assert(credentials_sequence().runs_here() && !platform::on_main_thread());
}

platform::SecretStore& store() {
  assert_on_sequence();
  platform::SecretStore* replaced = replaced_store.load();
  return replaced ? *replaced : platform::secret_service_store();
}

// Has a mutex of its own because the identifier is set by the thread that runs setup and read on
// the credentials sequence.
struct Identifier {
  std::mutex mutex;
  std::optional<std::string> value;
};

Identifier& remembered() {
  static Identifier identifier;
  return identifier;
}

bool is_sign_in_key(std::string_view key) {
  return key == kServerUrlKey || key == kAccessTokenKey || key == kRefreshTokenKey;
}

std::string unknown_credential(const std::string& key) { return "Unknown credential '" + key + "'."; }

bool has_web_scheme(std::string_view address) {
  return address.starts_with("http://") || address.starts_with("https://");
}

// The value read, or the current copy when the read failed.
std::optional<std::string> read_or_keep(std::string_view key, std::optional<std::string> current) {
  // Three outcomes: a failure gives back current, a missing entry gives none, and a found entry
  // gives its value. A keyring that does not answer therefore does not sign the user out.
  auto read = read_stored_credential(key);
  if (read.failed()) return current;
  return std::move(read.value);
}

std::optional<std::string> read_server_url_or_keep(std::optional<std::string> current) {
  auto read = read_stored_credential(kServerUrlKey);
  if (read.failed()) return current;
  if (!read.value) return std::nullopt;
  // The migration may itself write to the store, so reading an old address can also replace it
  // there.
  return migrate_server_url(std::move(*read.value));
}

}  // namespace

base::Sequence& credentials_sequence() {
  static auto* sequence = new base::Sequence(base::blocking_pool(), "credentials");
  return *sequence;
}

void remember_app_identifier(std::string_view identifier) {
  auto& id = remembered();
  std::lock_guard lock(id.mutex);
  if (!id.value) id.value = std::string(identifier);
}

std::string app_identifier() {
  auto& id = remembered();
  std::lock_guard lock(id.mutex);
  return id.value.value_or(std::string(kDefaultAppIdentifier));
}

platform::SecretRead read_stored_credential(std::string_view key) {
  auto read = store().read(app_identifier(), std::string(key));
  if (read.failed()) base::log_line("[credentials] could not read '" + std::string(key) + "': " + *read.error);
  return read;
}

bool write_stored_credential(std::string_view key, std::string_view value) {
  auto failed = store().write(app_identifier(), std::string(key), std::string(value));
  if (failed) {
    base::log_line("[credentials] could not store '" + std::string(key) + "': " + *failed);
    return false;
  }
  return true;
}

bool delete_stored_credential(std::string_view key) {
  if (auto failed = store().remove(app_identifier(), std::string(key))) {
    base::log_line("[credentials] could not delete '" + std::string(key) + "': " + *failed);
    return false;
  }
  return true;
}

bool store_credential(AppState& state, std::string_view key, std::string value) {
  if (key == kAccessTokenKey) {
    // An empty token is no new sign-in, so it leaves the flag as it is.
    if (!value.empty()) state.alerts.sessionExpired = false;
    set_access_token(state, value);
  } else if (key == kServerUrlKey) {
    set_server_url(state, value);
  } else if (key == kRefreshTokenKey) {
    set_refresh_token(state, value);
  }
  // The copy above is already changed when this fails: the new value serves the running program
  // but may be missing after a restart. Keys without a copy, such as the PIN verifier's, only
  // reach this write.
  return write_stored_credential(key, value);
}

bool forget_credential(AppState& state, std::string_view key) {
  if (key == kAccessTokenKey) {
    set_access_token(state, std::nullopt);
  } else if (key == kServerUrlKey) {
    set_server_url(state, std::nullopt);
  } else if (key == kRefreshTokenKey) {
    set_refresh_token(state, std::nullopt);
  }
  return delete_stored_credential(key);
}

void apply_dev_server_url(AppState& state, std::string_view identifier) {
  if (!config::is_development_identifier(identifier)) return;
  if (const char* raw = std::getenv(kDevServerUrlVariable); raw && base::valid_utf8(raw)) {
    std::string_view address = base::trim_space(raw);
    while (address.ends_with('/')) address.remove_suffix(1);
    if (has_web_scheme(address)) {
      store_credential(state, kServerUrlKey, std::string(address));
      return;
    }
  }
  auto stored = read_stored_credential(kServerUrlKey);
  // A failed read goes on to the default just as a missing entry does, so a development build has
  // an address even when the store does not answer.
  if (!stored.failed() && stored.value) return;
  store_credential(state, kServerUrlKey, std::string(kDevServerUrl));
}

std::string migrate_server_url(std::string address) {
  if (config::is_development_identifier(app_identifier()) || address.empty()) return address;
  std::string_view origin = address;
  if (origin.ends_with('/')) origin.remove_suffix(1);
  for (std::string_view retired : kRetiredServerOrigins) {
    if (origin != retired) continue;
    // Until the product's address is on file, the old one stays in use.
    if (write_stored_credential(kServerUrlKey, kProductServerOrigin)) return std::string(kProductServerOrigin);
    return address;
  }
  return address;
}

bool probe_store() { return !store().read(app_identifier(), std::string(kProbeKey)).failed(); }

void setup_credentials(AppState& state, std::string_view identifier) {
  // Done before posting, so that the reads below, and any command queued after them, look under
  // the configured service name and not the default one.
  remember_app_identifier(identifier);
  credentials_sequence().post([&state, identifier = std::string(identifier)] {
    // Must come before the reads: it can store an address, which the next line then reads back.
    apply_dev_server_url(state, identifier);
    // The copies are none at start, except a development address the step above just set,
    // which a failed read must not take away again.
    set_server_url(state, read_server_url_or_keep(get_server_url(state)));
    set_access_token(state, read_or_keep(kAccessTokenKey, get_access_token(state)));
    set_refresh_token(state, read_or_keep(kRefreshTokenKey, get_refresh_token(state)));
  });
}

Json to_json(const CredentialsReply& reply) {
  Json out = Json::object();
  out["serverUrl"] = reply.serverUrl ? Json(*reply.serverUrl) : Json(nullptr);
  out["accessToken"] = reply.accessToken ? Json(*reply.accessToken) : Json(nullptr);
  out["refreshToken"] = reply.refreshToken ? Json(*reply.refreshToken) : Json(nullptr);
  out["available"] = reply.available;
  return out;
}

CredentialsReply load_credentials(AppState& state) {
  CredentialsReply reply;
  // All three values are read before a copy changes. The reply carries what the copies will hold,
  // so after a failed read the page gets the value in use, with available telling it separately
  // whether the store works.
  reply.serverUrl = read_server_url_or_keep(get_server_url(state));
  reply.accessToken = read_or_keep(kAccessTokenKey, get_access_token(state));
  reply.refreshToken = read_or_keep(kRefreshTokenKey, get_refresh_token(state));
  set_server_url(state, reply.serverUrl);
  set_access_token(state, reply.accessToken);
  set_refresh_token(state, reply.refreshToken);
  reply.available = probe_store();
  // Shares the probe's result with the PIN lock's state.
  state.lock.storeWorks = reply.available;
  return reply;
}

Answer save_credential(AppState& state, const std::string& key, std::string value) {
  // The PIN verifier lies in the same store under its own key; this check keeps the page from
  // writing over it.
  if (!is_sign_in_key(key)) return Answer::error(unknown_credential(key));
  // Migrated before storing, so a page that still sends a retired address cannot bring it back
  // once the product's address can be written.
  if (key == kServerUrlKey) value = migrate_server_url(std::move(value));
  return Answer::value(Json(store_credential(state, key, std::move(value))));
}

Answer delete_credential(AppState& state, const std::string& key) {
  if (!is_sign_in_key(key)) return Answer::error(unknown_credential(key));
  // The copy is already none here, so the running program is signed out even when the entry may
  // remain.
  if (!forget_credential(state, key)) return Answer::error(std::string(kSignInNotForgotten));
  return Answer::null();
}

ScopedSecretStore::ScopedSecretStore(platform::SecretStore& replacement) {
  // Work already queued finishes against the store it was meant for before the swap.
  credentials_sequence().flush();
  previous_ = replaced_store.exchange(&replacement);
  auto& id = remembered();
  std::lock_guard lock(id.mutex);
  // Has to be emptied, since remember_app_identifier keeps the first value it gets and would
  // ignore the one given inside this scope.
  previous_identifier_ = std::exchange(id.value, std::nullopt);
}

ScopedSecretStore::~ScopedSecretStore() {
  // Queued work may still use the replacement, which its owner can destroy after this. Nested
  // scopes must end in reverse order, as each puts back what it found.
  credentials_sequence().flush();
  replaced_store.store(previous_);
  auto& id = remembered();
  std::lock_guard lock(id.mutex);
  id.value = std::move(previous_identifier_);
}

}  // namespace pommeray::app
