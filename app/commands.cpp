// The program's command table. Each command: its name as the pages invoke it, whether its
// body runs on the calling (main) thread or on the task pool, and its wrapper, which
// decodes the arguments in the order they are listed and calls the body.
#include "app/dispatch.h"

namespace pommeray::app {

const CommandTable& command_table() {
  static const CommandTable table = {
      {"take_route_request", Run::sync,
       [](CommandCall& call) { return Answer::value(take_pending_route(call.state)); }},
  };
  return table;
}

}  // namespace pommeray::app
