// The program's command table. Each command: its name as the pages invoke it, whether its
// body runs on the calling (main) thread or on the task pool, and its wrapper, which
// decodes the arguments in the order they are listed and calls the body.
#include <memory>
#include <variant>

#include "app/credentials.h"
#include "app/dispatch.h"
#include "app/lock_rules.h"
#include "app/pin_commands.h"
#include "app/scan_folder_chooser.h"
#include "app/settings.h"
#include "app/settings_view.h"
#include "app/shell.h"
#include "app/start_at_login.h"
#include "app/tray.h"
#include "alerts/check.h"
#include "alerts/document_download.h"
#include "alerts/downloads_folder.h"
#include "alerts/saved_files.h"
#include "app/alerts_link.h"
#include "app/bridge_link.h"
#include "bridge/link_status.h"
#include "bridge/opening.h"
#include "app/scan_link.h"
#include "scan/launch_scanner.h"
#include "scan/page_jobs.h"
#include "scan/queue_commands.h"
#include "scan/scan_folder.h"

namespace pommeray::app {
namespace {

// The queue commands save with an fsync: in order, off the main thread.
base::Sequence& scan_commands_sequence() {
  static auto* sequence = new base::Sequence(base::blocking_pool(), "scan-commands");
  return *sequence;
}


Answer answer_of(alerts::DownloadOutcome outcome) {
  if (auto* saved = std::get_if<alerts::SavedFile>(&outcome)) return Answer::value(saved->to_json());
  if (auto* refused = std::get_if<alerts::DownloadError>(&outcome)) return Answer::error_value(refused->to_json());
  return Answer::null();
}

Answer answer_of(scan::CommandResult result) {
  if (auto* refusal = std::get_if<std::string>(&result)) return Answer::error(std::move(*refusal));
  return Answer::value(std::move(std::get<Json>(result)));
}

// A queue command run on the scan commands' sequence with a link of its own.
template <class Body>
Answer on_scan_sequence(CommandCall& call, Body body) {
  return answer_on(scan_commands_sequence(), call, [&app = call.app, &state = call.state, body = std::move(body)] {
    ScanLink link(app, state);
    return body(link, state);
  });
}

}  // namespace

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
      // The PIN lock: decoded on the main thread, run on the credentials sequence (PBKDF2 and the
      // verifier's store calls), in the order the page sent them with the credential commands.
      {"lock_status", Run::sync,
       [](CommandCall& call) {
         return answer_on(credentials_sequence(), call,
                          [&state = call.state] { return Answer::value(to_json(lock_status(state))); });
       }},
      {"set_app_pin", Run::sync,
       [](CommandCall& call) {
         auto pin = call.args.text("pin");
         auto current = call.args.optional_text("current");
         return answer_on(credentials_sequence(), call,
                          [&state = call.state, pin = std::move(pin), current = std::move(current)] {
                            return set_app_pin(state, pin, current);
                          });
       }},
      {"clear_app_pin", Run::sync,
       [](CommandCall& call) {
         return answer_on(credentials_sequence(), call, [&state = call.state, current = call.args.text("current")] {
           return clear_app_pin(state, current);
         });
       }},
      {"unlock_app", Run::sync,
       [](CommandCall& call) {
         return answer_on(credentials_sequence(), call, [&app = call.app, &state = call.state, pin = call.args.text("pin")] {
           auto answer = unlock_app(state, pin);
           refresh_tray(app, state);  // its tooltip says whether the program is locked
           return answer;
         });
       }},
      {"lock_app", Run::sync,
       [](CommandCall& call) {
         return answer_on(credentials_sequence(), call,
                          [&app = call.app, &state = call.state] { return lock_app(app, state); });
       }},
      {"note_activity", Run::sync,
       [](CommandCall& call) {
         return answer_on(credentials_sequence(), call, [&state = call.state] {
           note_activity(state.lock, state.clock.wall_ms());
           return Answer::null();
         });
       }},
      {"forget_pin_and_session", Run::sync,
       [](CommandCall& call) {
         return answer_on(credentials_sequence(), call, [&app = call.app, &state = call.state] {
           forget_pin_and_session(state);
           refresh_tray(app, state);
           return Answer::null();
         });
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
      // The scan folder picker: checked on the pool, shown on the main thread, answered from
      // the picker's response.
      {"choose_scan_folder", Run::async, [](CommandCall& call) { return choose_scan_folder(call); }},

      // ---- the scan folder and the scanner
      {"open_scan_folder", Run::sync,
       [](CommandCall& call) {
         if (call.state.lock.locked.load()) return Answer::error(std::string(kLockedRefusal));
         auto folder = get_settings(call.state).scanFolder;
         if (!folder) return Answer::error("No folder has been chosen yet.");
         auto later = std::make_shared<LaterAnswer>(call.answer_later());
         scan::open_scan_folder_path(call.app, *folder, [later](std::optional<std::string> refused) {
           (*later)(refused ? Answer::error(std::move(*refused)) : Answer::null());
         });
         return Answer::deferred();
       }},
      // ---- the scan queue
      {"load_scan_queue", Run::sync,
       [](CommandCall& call) {
         return on_scan_sequence(call, [](ScanLink& link, AppState& state) {
           return Answer::value(scan::load_scan_queue(link, state.queue, state.watcher));
         });
       }},
      {"retry_scan_item", Run::sync,
       [](CommandCall& call) {
         return on_scan_sequence(call, [id = call.args.optional_text("id")](ScanLink& link, AppState& state) {
           return answer_of(scan::retry_scan_item(link, state.queue, state.watcher, id));
         });
       }},
      {"clear_finished_scans", Run::sync,
       [](CommandCall& call) {
         return on_scan_sequence(call, [](ScanLink& link, AppState& state) {
           return answer_of(scan::clear_finished_scans(link, state.queue, state.watcher));
         });
       }},
      {"forget_sent_scans", Run::sync,
       [](CommandCall& call) {
         return on_scan_sequence(call, [](ScanLink& link, AppState& state) {
           return answer_of(scan::forget_sent_scans(link, state.queue, state.watcher));
         });
       }},
      // ---- page jobs: a job carries a whole PDF and its answer up to eight page images, so
      // these encode and decode on the pool.
      {"take_page_job", Run::async,
       [](CommandCall& call) { return Answer::value(scan::take_page_job(call.state.page_jobs)); }},
      {"deliver_pages", Run::async,
       [](CommandCall& call) {
         auto id = call.args.text("id");
         return answer_of(scan::deliver_pages(call.state.page_jobs, id, call.args.texts("pages")));
       }},
      {"fail_page_job", Run::async,
       [](CommandCall& call) {
         auto id = call.args.text("id");
         return answer_of(scan::fail_page_job(call.state.page_jobs, id, call.args.text("reason")));
       }},
      // ---- alerts: a call that comes while a check runs is answered by the check after it,
      // and holds no worker meanwhile
      {"check_alerts_now", Run::async,
       [](CommandCall& call) {
         AlertsLink link(call.app, call.state);
         auto later = std::make_shared<LaterAnswer>(call.answer_later());
         alerts::ask_check(link, call.state.alerts, [later](alerts::ShellLink&, const alerts::CheckResult& result) {
           (*later)(Answer::value(alerts::to_json(result)));
         });
         return Answer::deferred();
       }},
      // ---- the Quarro link: both may ask the service, so both run on the pool; the status
      // is answered while locked too
      {"quarro_status", Run::async,
       [](CommandCall& call) {
         const bool refresh = call.args.optional_boolean("refresh").value_or(false);
         auto* windows = shell().page_windows;
         if (windows == nullptr) return Answer::error("The Quarro window is not available on this computer.");
         BridgeLink link(call.app, call.state, *windows);
         return Answer::value(bridge::quarro_status(link, call.state.quarro, refresh).to_json());
       }},
      {"open_quarro", Run::async,
       [](CommandCall& call) {
         auto* windows = shell().page_windows;
         if (windows == nullptr) return Answer::error("The Quarro window is not available on this computer.");
         BridgeLink link(call.app, call.state, *windows);
         auto opened = bridge::open_quarro(link, call.state.quarro);
         if (auto* refused = std::get_if<std::string>(&opened)) return Answer::error(std::move(*refused));
         return Answer::value(std::get<bridge::QuarroStatus>(opened).to_json());
       }},
      // ---- document downloads, saved files and the downloads folder
      {"save_api_document", Run::sync,
       [](CommandCall& call) {
         auto path = call.args.text("path");
         auto name = call.args.text("fileName");
         // Its save dialog would open over the lock screen.
         if (call.state.lock.locked.load()) {
           return Answer::error_value(alerts::DownloadError{std::nullopt, std::string(kLockedRefusal)}.to_json());
         }
         auto* dialogs = shell().dialogs;
         if (dialogs == nullptr) {
           return Answer::error_value(alerts::DownloadError{std::nullopt, "The save dialog closed unexpectedly."}.to_json());
         }
         // The document arrives on the pool; the user's answer places it later, holding no worker.
         base::spawn([&app = call.app, &state = call.state, show = alerts::save_dialog_on_main(call.app, *dialogs),
                                 later = call.answer_later(), path = std::move(path), name = std::move(name)]() mutable {
           AlertsLink link(app, state);
           auto answer = std::make_shared<LaterAnswer>(std::move(later));
           alerts::download_document(link, show, path, name,
                                     [answer](alerts::DownloadOutcome outcome) { (*answer)(answer_of(std::move(outcome))); });
         });
         return Answer::deferred();
       }},
      {"reveal_saved_file", Run::sync,
       [](CommandCall& call) {
         auto later = std::make_shared<LaterAnswer>(call.answer_later());
         alerts::reveal_saved_file(call.args.text("path"), [later](std::optional<std::string> refused) {
           (*later)(refused ? Answer::error(std::move(*refused)) : Answer::null());
         });
         return Answer::deferred();
       }},
      {"open_downloads_folder", Run::sync,
       [](CommandCall& call) {
         auto later = std::make_shared<LaterAnswer>(call.answer_later());
         alerts::open_downloads_folder([later](std::optional<std::string> refused) {
           (*later)(refused ? Answer::error(std::move(*refused)) : Answer::null());
         });
         return Answer::deferred();
       }},
      // Off the main thread: starting a program forks.
      {"start_scan", Run::async,
       [](CommandCall& call) {
         if (call.state.lock.locked.load()) return Answer::error(std::string(kLockedRefusal));
         const auto reply = scan::launch_scanner();
         Json out = Json::object();
         out["opened"] = reply.opened;
         out["message"] = reply.message;
         return Answer::value(std::move(out));
       }},
  };
  return table;
}

}  // namespace pommeray::app
