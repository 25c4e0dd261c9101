#pragma once
// The credential store: one secret per (service, key). On Linux the Secret Service over
// libsecret; tests use platform/fakes/fake_secret_store.h.
//
// A missing entry is no error. A store that does not answer, or that would have to ask the
// user first (a locked keyring wants an unlock prompt), fails the call: no call ever waits
// for a person.
#include <optional>
#include <string>

namespace pommeray::platform {

// What one read found.
struct SecretRead {
  std::optional<std::string> value;  // none: there is no entry
  std::optional<std::string> error;  // the store's own description, when the read failed

  bool failed() const { return error.has_value(); }
};

class SecretStore {
 public:
  virtual ~SecretStore() = default;

  virtual SecretRead read(const std::string& service, const std::string& key) = 0;
  // Creates or replaces the entry. Nothing when written, else the store's description.
  virtual std::optional<std::string> write(const std::string& service, const std::string& key,
                                           const std::string& value) = 0;
  // Nothing when deleted or when there was no entry, else the store's description.
  virtual std::optional<std::string> remove(const std::string& service, const std::string& key) = 0;
};

// The Secret Service of the session bus; lives for the whole process. Any thread, but a call
// is a D-Bus round trip: never on the main thread. One client and session serve every call;
// a client that went away is opened anew at the next call. Entries use the schema named after
// the service, with the attributes `service` and `key`.
SecretStore& secret_service_store();

// How many clients secret_service_store has opened in this process (for tests).
std::size_t secret_service_clients_opened();

}  // namespace pommeray::platform
