/*
 * Keeps one list, behind one mutex, of the variables set for the engine and the values they
 * replaced. A name stands in it at most once, because its old entry is forgotten before a new one
 * is added.
 */
#include "base/engine_environment.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace pommeray::base {
namespace {

std::mutex changed_mutex;
std::vector<UserVariable> changed;

void forget(std::string_view name) {
  std::erase_if(changed, [name](const UserVariable& variable) { return variable.name == name; });
}

}  // namespace

void set_for_engine(std::string_view name, const std::string& value) {
  const std::string key(name);
  const char* raw = std::getenv(key.c_str());
  // Copied before setenv runs, which may invalidate the text raw points to.
  std::optional<std::string> user = raw ? std::optional<std::string>(raw) : std::nullopt;
  std::lock_guard lock(changed_mutex);
  forget(name);
  setenv(key.c_str(), value.c_str(), 1);
  changed.push_back(UserVariable{key, std::move(user)});
}

void leave_to_user(std::string_view name) {
  std::lock_guard lock(changed_mutex);
  forget(name);
}

std::vector<UserVariable> variables_changed_for_engine() {
  std::lock_guard lock(changed_mutex);
  // The copy is made before the lock is released.
  return changed;
}

}  // namespace pommeray::base
