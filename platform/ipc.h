#pragma once
// One call of the command channel, as the webview layer hands it to the dispatcher.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace pommeray::platform {

// Answers one call exactly once, from any thread. Later answers are ignored.
class Reply {
 public:
  virtual ~Reply() = default;
  virtual void resolve(Json value) = 0;
  // A rejection is a sentence (a JSON string) or, for the one command that needs it, an object.
  virtual void reject(Json value) = 0;
};

struct Invocation {
  std::string command;
  // The named arguments: a JSON object. Absent when the page sent a raw byte payload.
  std::optional<Json> args;
  std::shared_ptr<Reply> reply;
  // Keys the page's text gave twice inside the arguments, which keep the last copy: JSON
  // pointers from the arguments' object ("/settings/quarroEnabled"). A decoder that must not
  // let a second copy win refuses them.
  std::vector<std::string> repeated_keys = {};

  bool bytes_payload() const { return !args.has_value(); }
};

}  // namespace pommeray::platform
