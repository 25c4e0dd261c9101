// The program's command table. Each command: its name as the pages invoke it, whether its
// body runs on the calling (main) thread or on the task pool, and its wrapper, which
// decodes the arguments in the order they are listed and calls the body.
#include <variant>

#include "app/credentials.h"
#include "app/dispatch.h"
#include "app/settings.h"
#include "app/settings_view.h"
#include "app/start_at_login.h"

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

      // ---- desktop settings and start at login. The settings argument is read by the
      // settings file's own rules, a key given twice included.
      {"load_desktop_settings", Run::async,
       [](CommandCall& call) { return Answer::value(settings_view(call.state, query_start_at_login(call.app))); }},
      {"save_desktop_settings", Run::async,
       [](CommandCall& call) {
         auto requested = call.args.custom("settings", read_settings, RepeatedKeys::refused);
         auto saved = save_desktop_settings(call.app, call.state, std::move(requested));
         if (auto* refusal = std::get_if<std::string>(&saved)) return Answer::error(std::move(*refusal));
         return Answer::value(settings_view(call.state, query_start_at_login(call.app)));
       }},
      {"set_start_at_login", Run::async,
       [](CommandCall& call) {
         auto after = set_start_at_login(call.app, call.state, call.args.boolean("enabled"));
         if (auto* refusal = std::get_if<std::string>(&after)) return Answer::error(std::move(*refusal));
         return Answer::value(Json(std::get<bool>(after)));
       }},
      // ---- end of desktop settings and start at login
  };
  return table;
}

}  // namespace pommeray::app
