#include "platform/secret_store.h"

#include <libsecret/secret.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace pommeray::platform {
namespace {

// A Secret Service client that never prompts. libsecret runs a prompt whenever the service
// asks for one (unlocking a locked collection, creating a missing default collection) and
// waits until the user answers it; inside a sync call that blocks the calling thread, which
// may be the main thread. This subclass dismisses every prompt and fails the call instead.
struct NoPromptService {
  SecretService parent;
};
struct NoPromptServiceClass {
  SecretServiceClass parent_class;
};

constexpr const char* kPromptRefused = "the keyring is locked and would have to ask the user to unlock it";

void dismiss(SecretPrompt* prompt) {
  // No reply is awaited: without a callback the call goes out flagged "no reply expected".
  g_dbus_proxy_call(G_DBUS_PROXY(prompt), "Dismiss", nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr,
                    nullptr, nullptr);
}

GVariant* refuse_prompt_sync(SecretService*, SecretPrompt* prompt, GCancellable*, const GVariantType*,
                             GError** error) {
  dismiss(prompt);
  g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, kPromptRefused);
  return nullptr;
}

void refuse_prompt_async(SecretService* self, SecretPrompt* prompt, const GVariantType*, GCancellable* cancellable,
                         GAsyncReadyCallback callback, gpointer user_data) {
  dismiss(prompt);
  GTask* task = g_task_new(self, cancellable, callback, user_data);
  g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "%s", kPromptRefused);
  g_object_unref(task);
}

GVariant* refuse_prompt_finish(SecretService*, GAsyncResult* result, GError** error) {
  return static_cast<GVariant*>(g_task_propagate_pointer(G_TASK(result), error));
}

void no_prompt_class_init(gpointer klass, gpointer) {
  auto* service_class = static_cast<SecretServiceClass*>(klass);
  service_class->prompt_sync = refuse_prompt_sync;
  service_class->prompt_async = refuse_prompt_async;
  service_class->prompt_finish = refuse_prompt_finish;
}

GType no_prompt_service_type() {
  static const GType type = g_type_register_static_simple(
      secret_service_get_type(), g_intern_static_string("PommerayNoPromptSecretService"),
      sizeof(NoPromptServiceClass), no_prompt_class_init, sizeof(NoPromptService), nullptr, G_TYPE_FLAG_NONE);
  return type;
}

struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct ObjectUnref {
  void operator()(gpointer o) const { g_object_unref(o); }
};
struct SchemaUnref {
  void operator()(SecretSchema* s) const { secret_schema_unref(s); }
};
struct TableUnref {
  void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
struct ValueUnref {
  void operator()(SecretValue* v) const { secret_value_unref(v); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

std::string describe(GError* error) {
  if (!error) return "unknown error";
  g_dbus_error_strip_remote_error(error);
  return error->message && *error->message ? error->message : "unknown error";
}

// The keyring that answers knows nothing of the client's session: the daemon the client was
// opened on ended and another took the name, to which the client's calls now go. libsecret
// strips the error's D-Bus name; the Secret Service's errors it has no code for come as
// G_IO_ERROR_DBUS_ERROR, and the one the keyring sends is that the session is unknown.
bool session_unknown(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_DBUS_ERROR); }

// A failure that means the service itself went away (the keyring daemon ended or the bus
// connection closed): the next call opens a new one.
bool service_lost(const GError* error) {
  return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_DISCONNECTED) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED) || session_unknown(error);
}

std::atomic<std::size_t> g_opened{0};

// The one client of the process, opened at its first use and kept: opening a client and its
// session costs several bus round trips. A client of our own kind, so no other user of
// libsecret in the process can hand us one that prompts.
class ServiceHolder {
 public:
  // A reference to the client, or the reason there is none.
  std::unique_ptr<void, ObjectUnref> get(std::string& why);

  // Drops the client after it failed in a way that means it is gone.
  void forget() {
    std::lock_guard lock(mutex_);
    if (service_) g_object_unref(service_);
    service_ = nullptr;
  }

 private:
  std::mutex mutex_;
  SecretService* service_ = nullptr;
};

ServiceHolder& holder() {
  static auto* one = new ServiceHolder();
  return *one;
}

// What every call needs: the service, the schema named after our service name and the
// attributes of the entry. The strings outlive the table, which does not own them.
class Call {
 public:
  Call(const std::string& service, const std::string& key, bool& lost)
      : service_name_(service), key_(key), lost_(lost) {
    schema_.reset(secret_schema_new(service_name_.c_str(), SECRET_SCHEMA_NONE, "service",
                                    SECRET_SCHEMA_ATTRIBUTE_STRING, "key", SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr));
    attributes_.reset(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(attributes_.get(), const_cast<char*>("service"), const_cast<char*>(service_name_.c_str()));
    g_hash_table_insert(attributes_.get(), const_cast<char*>("key"), const_cast<char*>(key_.c_str()));
  }

  std::optional<std::string> open() {
    std::string why;
    service_ = holder().get(why);
    if (!service_) return why;
    return std::nullopt;
  }

  // The error of a call on the client, described; a client that went away is dropped and
  // the call marked for one more try.
  std::string failed(GError* error) {
    lost_ = service_lost(error);
    if (lost_) holder().forget();
    return describe(error);
  }

  SecretService* service() const { return static_cast<SecretService*>(service_.get()); }
  const SecretSchema* schema() const { return schema_.get(); }
  GHashTable* attributes() const { return attributes_.get(); }
  std::string label() const { return key_ + "." + service_name_; }

 private:
  std::string service_name_;
  std::string key_;
  bool& lost_;
  std::unique_ptr<SecretSchema, SchemaUnref> schema_;
  std::unique_ptr<GHashTable, TableUnref> attributes_;
  std::unique_ptr<void, ObjectUnref> service_;
};

std::unique_ptr<void, ObjectUnref> ServiceHolder::get(std::string& why) {
  std::lock_guard lock(mutex_);
  if (!service_) {
    GError* raw = nullptr;
    service_ = static_cast<SecretService*>(secret_service_open_sync(no_prompt_service_type(), nullptr,
                                                                    SECRET_SERVICE_OPEN_SESSION, nullptr, &raw));
    ErrorPtr error(raw);
    if (!service_) {
      why = describe(error.get());
      return nullptr;
    }
    ++g_opened;
  }
  return std::unique_ptr<void, ObjectUnref>(g_object_ref(service_));
}

// Runs one store operation; once more when the keyring went away under it (a keyring restarted
// since the last call answers the first call on the old client with an error).
template <class F>
auto once_more_if_lost(F attempt) {
  bool lost = false;
  auto result = attempt(lost);
  if (lost) {
    lost = false;
    result = attempt(lost);
  }
  return result;
}

class LibsecretStore final : public SecretStore {
 public:
  SecretRead read(const std::string& service, const std::string& key) override {
    return once_more_if_lost([&](bool& lost) { return read_once(service, key, lost); });
  }

  std::optional<std::string> write(const std::string& service, const std::string& key,
                                   const std::string& value) override {
    return once_more_if_lost([&](bool& lost) { return write_once(service, key, value, lost); });
  }

  std::optional<std::string> remove(const std::string& service, const std::string& key) override {
    return once_more_if_lost([&](bool& lost) { return remove_once(service, key, lost); });
  }

 private:
  static SecretRead read_once(const std::string& service, const std::string& key, bool& lost) {
    Call call(service, key, lost);
    if (auto failed = call.open()) return {std::nullopt, failed};
    GError* raw = nullptr;
    std::unique_ptr<SecretValue, ValueUnref> value(
        secret_service_lookup_sync(call.service(), call.schema(), call.attributes(), nullptr, &raw));
    ErrorPtr error(raw);
    if (error) return {std::nullopt, call.failed(error.get())};
    if (!value) return {};
    gsize length = 0;
    const gchar* data = secret_value_get(value.get(), &length);
    // Every value is text; an entry written by someone else with other bytes is refused
    // rather than handed on as a broken string.
    if (!g_utf8_validate(data, static_cast<gssize>(length), nullptr)) {
      return {std::nullopt, "the stored value is not UTF-8 text"};
    }
    return {std::string(data, length), std::nullopt};
  }

  static std::optional<std::string> write_once(const std::string& service, const std::string& key,
                                               const std::string& value, bool& lost) {
    Call call(service, key, lost);
    if (auto failed = call.open()) return failed;
    std::unique_ptr<SecretValue, ValueUnref> secret(
        secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"));
    const std::string label = call.label();
    GError* raw = nullptr;
    const gboolean stored = secret_service_store_sync(call.service(), call.schema(), call.attributes(),
                                                      SECRET_COLLECTION_DEFAULT, label.c_str(), secret.get(),
                                                      nullptr, &raw);
    ErrorPtr error(raw);
    if (!stored || error) return error ? call.failed(error.get()) : describe(nullptr);
    return std::nullopt;
  }

  static std::optional<std::string> remove_once(const std::string& service, const std::string& key, bool& lost) {
    Call call(service, key, lost);
    if (auto failed = call.open()) return failed;
    GError* raw = nullptr;
    secret_service_clear_sync(call.service(), call.schema(), call.attributes(), nullptr, &raw);
    ErrorPtr error(raw);
    if (error) return call.failed(error.get());
    // Clearing passes over the items of a locked collection without a word, so look
    // whether any is left (without unlocking anything).
    GList* left = secret_service_search_sync(call.service(), call.schema(), call.attributes(), SECRET_SEARCH_ALL,
                                             nullptr, &raw);
    error.reset(raw);
    if (error) return call.failed(error.get());
    bool locked = false;
    for (GList* item = left; item; item = item->next) {
      locked = locked || secret_item_get_locked(static_cast<SecretItem*>(item->data));
    }
    const bool stays = left != nullptr;
    g_list_free_full(left, g_object_unref);
    if (stays) return std::string(locked ? kPromptRefused : "the entry is still there after deleting it");
    return std::nullopt;
  }
};

}  // namespace

std::size_t secret_service_clients_opened() { return g_opened.load(); }

SecretStore& secret_service_store() {
  static LibsecretStore store;
  return store;
}

}  // namespace pommeray::platform
