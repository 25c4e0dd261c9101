#pragma once
// Variables this process sets for the engine's processes, which start with its environment (the
// web and network processes), each with the value the user had: programs of the user's that the
// program starts get the user's value instead.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pommeray::base {

struct UserVariable {
  std::string name;
  std::optional<std::string> value;  // none: the user had it unset
};

// Sets `name` to `value`, remembering what the user had; a later call for the same name remembers
// afresh. Only while the process has one thread: setenv moves entries under other threads' reads.
void set_for_engine(std::string_view name, const std::string& value);

// The user's own value of `name` stands: nothing is remembered for it.
void leave_to_user(std::string_view name);

// What programs of the user's get back, in the order the variables were set.
std::vector<UserVariable> variables_changed_for_engine();

}  // namespace pommeray::base
