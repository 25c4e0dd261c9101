#pragma once
// Decoding of a command's named arguments, with the command channel's own messages:
//   missing key:   "command {command} missing required key {key}"
//   wrong type:    "invalid args `{key}` for command `{command}`: {reason}"
//   bytes payload: "command {command} expected a value for key {key} but the IPC call used a bytes payload"
// Reasons read like "invalid type: string \"yes\", expected a boolean".
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace pommeray::app {

// Rejects the call with its message; thrown by the decoders, caught by the dispatcher.
class ArgError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by a kind's decoder for a value of the wrong shape; Args adds the key and command.
class TypeMismatch : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a value shows in a reason: "string \"yes\"", "integer `5`", "floating point `1.5`",
// "boolean `true`", "null", "map", "sequence".
std::string describe_value(const Json& value);
// "invalid type: {describe_value}, expected {expected}".
TypeMismatch invalid_type(const Json& value, std::string_view expected);

class Args {
 public:
  // payload: the call's JSON object, or none for a raw byte payload.
  Args(std::string_view command, const std::optional<Json>& payload);

  std::string text(std::string_view key) const;
  std::optional<std::string> optional_text(std::string_view key) const;
  bool boolean(std::string_view key) const;
  std::optional<bool> optional_boolean(std::string_view key) const;
  std::vector<std::string> texts(std::string_view key) const;

  // A required argument of another kind: decode(const Json&) gives the value or throws
  // TypeMismatch. The settings kind goes through here with the settings record's decoder.
  template <class Decode>
  auto custom(std::string_view key, Decode decode) const {
    const Json& value = required(key);
    try {
      return decode(value);
    } catch (const TypeMismatch& e) {
      throw wrong_type(key, e.what());
    }
  }

  std::string_view command() const { return command_; }

 private:
  // The value under key, or nullptr when it is left out. Throws for a bytes payload.
  const Json* find(std::string_view key) const;
  const Json& required(std::string_view key) const;
  ArgError wrong_type(std::string_view key, std::string_view reason) const;

  std::string command_;
  const std::optional<Json>& payload_;
};

}  // namespace pommeray::app
