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

// What a decoder does with a key the call's text gave twice, of which the JSON reader kept the
// last copy.
enum class RepeatedKeys { last_wins, refused };

class Args {
 public:
  // payload: the call's JSON object, or none for a raw byte payload; repeated_keys: the JSON
  // pointers, from the payload, of keys its text gave twice.
  Args(std::string_view command, const std::optional<Json>& payload, std::vector<std::string> repeated_keys = {});

  std::string text(std::string_view key) const;
  std::optional<std::string> optional_text(std::string_view key) const;
  bool boolean(std::string_view key) const;
  std::optional<bool> optional_boolean(std::string_view key) const;
  std::vector<std::string> texts(std::string_view key) const;

  // A required argument of another kind: decode(const Json&) gives the value or throws
  // TypeMismatch. The settings kind goes through here with the settings record's decoder,
  // refusing a key given twice as its file reader does.
  template <class Decode>
  auto custom(std::string_view key, Decode decode, RepeatedKeys repeats = RepeatedKeys::last_wins) const {
    const Json& value = required(key);
    if (repeats == RepeatedKeys::refused) refuse_repeated(key);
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
  // Throws the wrong-type error when the text gave a key twice in or as the argument key.
  void refuse_repeated(std::string_view key) const;

  std::string command_;
  const std::optional<Json>& payload_;
  std::vector<std::string> repeated_keys_;
};

}  // namespace pommeray::app
