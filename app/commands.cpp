// The program's command table. Each command: its name as the pages invoke it, whether its
// body runs on the calling (main) thread or on the task pool, and its wrapper, which
// decodes the arguments in the order they are listed and calls the body.
#include "app/credentials.h"
#include "app/dispatch.h"

namespace pommeray::app {

const CommandTable& command_table() {
  static const CommandTable table = {
      {"load_credentials", Run::sync,
       [](CommandCall& call) { return Answer::value(to_json(load_credentials(call.state))); }},
      {"save_credential", Run::sync,
       [](CommandCall& call) {
         auto key = call.args.text("key");
         auto value = call.args.text("value");
         return save_credential(call.state, key, std::move(value));
       }},
      {"delete_credential", Run::sync,
       [](CommandCall& call) { return delete_credential(call.state, call.args.text("key")); }},
      {"take_route_request", Run::sync,
       [](CommandCall& call) { return Answer::value(take_pending_route(call.state)); }},
      // placeholder entries of the front-end branch
      {"lock_status", Run::sync, [](CommandCall&) { return Answer::error("not built in this branch"); }},
      {"set_app_pin", Run::sync, [](CommandCall&) { return Answer::error("not built in this branch"); }},
      {"clear_app_pin", Run::sync, [](CommandCall&) { return Answer::error("not built in this branch"); }},
      {"unlock_app", Run::sync, [](CommandCall&) { return Answer::error("not built in this branch"); }},
      {"lock_app", Run::sync, [](CommandCall&) { return Answer::error("not built in this branch"); }},
      {"note_activity", Run::sync, [](CommandCall&) { return Answer::error("not built in this branch"); }},
      {"forget_pin_and_session", Run::sync, [](CommandCall&) { return Answer::error("not built in this branch"); }},
      {"load_desktop_settings", Run::sync, [](CommandCall&) { return Answer::error("not built in this branch"); }},
      {"save_desktop_settings", Run::sync, [](CommandCall&) { return Answer::error("not built in this branch"); }},
      {"set_start_at_login", Run::sync, [](CommandCall&) { return Answer::error("not built in this branch"); }},
      {"choose_scan_folder", Run::sync, [](CommandCall&) { return Answer::error("not built in this branch"); }},
  };
  return table;
}

}  // namespace pommeray::app
