// The framework's own commands the main window's capability grants.
#include <string>

#include "config/capability.h"
#include "platform/opener.h"
#include "platform/webview_host.h"

namespace pommeray::platform {
namespace {

// A missing key and a value of another type both come out empty, so one empty() test in the caller
// covers them.
std::string text_arg(const Json& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// False means the reply was not touched and the command is still open for the caller. True means
// the reply has been given or, for open_url, will be given later.
bool WebviewHost::run_framework_command(const Invocation& call) {
  switch (config::permission_for(call.command)) {
    case config::Permission::unknown:
      return false;
    case config::Permission::refused:
      call.reply->reject(call.command + " not allowed. The main window's capability does not grant it.");
      return true;
    case config::Permission::granted:
      break;
  }
  const std::string& name = call.command;
  const char* first_key = name == "plugin:opener|open_url" ? "url"
                          : name.starts_with("plugin:event|") ? "event"
                                                              : nullptr;
  // These commands look up named arguments, which raw bytes cannot carry. Commands without a first
  // key go on, as they read no arguments.
  if (call.bytes_payload() && first_key) {
    call.reply->reject("command " + name + " expected a value for key " + first_key +
                       " but the IPC call used a bytes payload");
    return true;
  }
  // A call without arguments is read as an empty object, so lookups simply find nothing and the
  // missing key replies below apply.
  static const Json kNoArgs = Json::object();
  const Json& args = call.args ? *call.args : kNoArgs;
  if (name == "plugin:app|name") call.reply->resolve(options_.product_name);
  else if (name == "plugin:app|version") call.reply->resolve(options_.version);
  else if (name == "plugin:app|identifier") call.reply->resolve(options_.identifier);
  else if (name == "plugin:app|framework_version") {
    call.reply->resolve(std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) +
                        "." + std::to_string(webkit_get_micro_version()));
  } else if (name == "plugin:event|emit" || name == "plugin:event|emit_to") {
    std::string event = text_arg(args, "event");
    if (event.empty()) {
      call.reply->reject("command " + name + " missing required key event");
      return true;
    }
    // args is const, where [] on a missing key is undefined, so contains comes first. Without a
    // payload the event carries JSON null.
    emit(event, args.contains("payload") ? args["payload"] : Json());
    call.reply->resolve(nullptr);
  } else if (name == "plugin:opener|open_url") {
    auto url = args.find("url");
    if (url == args.end() || !url->is_string()) {
      call.reply->reject("command " + name + " missing required key url");
      return true;
    }
    // An explicit null counts as absent: {"with": null} goes on, {"with": "x"} is rejected.
    if (auto with = args.find("with"); with != args.end() && !with->is_null()) {
      call.reply->reject("Opening an address with a chosen program is not allowed.");
      return true;
    }
    // The answer comes after this function has returned, so the lambda holds its own copy of the
    // reply handle rather than a reference to call. A refusal's text becomes the rejection.
    open_address_later(url->get<std::string>(), [reply = call.reply](std::optional<std::string> refused) {
      if (refused) reply->reject(*refused);
      else reply->resolve(nullptr);
    });
  } else {
    return false;  // granted, but nothing of this front end calls it
  }
  return true;
}

}  // namespace pommeray::platform
