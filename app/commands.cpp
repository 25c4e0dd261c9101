// The program's command table. Each command: its name as the pages invoke it, whether its
// body runs on the calling (main) thread or on the task pool, and its wrapper, which
// decodes the arguments in the order they are listed and calls the body.
#include "app/credentials.h"
#include "app/dispatch.h"
#include "app/scan_folder_chooser.h"

namespace pommeray::app {

const CommandTable& command_table() {
  static const CommandTable table = {
      // The credential commands decode on the main thread and run in order on the credentials
      // sequence, so a slow keyring never holds the window.
      {"load_credentials", Run::sync,
       [](CommandCall& call) {
         return answer_on(credentials_sequence(), call,
                          [&state = call.state] { return Answer::value(to_json(load_credentials(state))); });
       }},
      {"save_credential", Run::sync,
       [](CommandCall& call) {
         auto key = call.args.text("key");
         auto value = call.args.text("value");
         return answer_on(credentials_sequence(), call,
                          [&state = call.state, key = std::move(key), value = std::move(value)]() mutable {
                            return save_credential(state, key, std::move(value));
                          });
       }},
      {"delete_credential", Run::sync,
       [](CommandCall& call) {
         return answer_on(credentials_sequence(), call,
                          [&state = call.state, key = call.args.text("key")] { return delete_credential(state, key); });
       }},
      {"take_route_request", Run::sync,
       [](CommandCall& call) { return Answer::value(take_pending_route(call.state)); }},

      // The scan folder picker: checked on the pool, shown on the main thread, answered from
      // the picker's response.
      {"choose_scan_folder", Run::async, [](CommandCall& call) { return choose_scan_folder(call); }},
  };
  return table;
}

}  // namespace pommeray::app
