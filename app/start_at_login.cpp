/*
 * Reads and switches whether the app starts at login, on one of two paths chosen by packaged(): a
 * portal request run on the blocking pool, or an autostart entry file handled on the calling
 * thread. The portal helpers answer with a TaskOutcome, a state or an error sentence, which the
 * public functions turn into their own result. A change is not assumed to have worked: its result
 * is the portal's answer or the entry file read back.
 */
#include "app/start_at_login.h"

#include <exception>
#include <utility>

#include "app/dispatch.h"
#include "app/state.h"
#include "base/log.h"
#include "base/tasks.h"
#include "platform/startup_facility.h"

namespace pommeray::app {
namespace {

// locked becomes true only in set_startup_task, when the portal's answer differs from the request;
// a plain read leaves it false.
struct TaskState {
  bool enabled = false;
  bool locked = false;
};
using TaskOutcome = std::variant<TaskState, std::string>;

constexpr const char* kDidNotFinish = "The startup check did not finish: ";

const char* on_off(bool enabled) { return enabled ? "on" : "off"; }

// One job on the blocking pool; an abnormal end of the job becomes its own sentence.
template <class F>
TaskOutcome on_blocking_pool(F job) {
  // get() holds the calling thread until the job ends. An exception ends up in the string side of
  // the outcome, so callers treat it like any error sentence from the portal.
  try {
    return base::run_blocking(std::move(job)).get();
  } catch (const std::exception& e) {
    return std::string(kDidNotFinish) + e.what();
  } catch (...) {
    return std::string(kDidNotFinish) + "it ended unexpectedly";
  }
}

TaskOutcome startup_task_state(platform::StartupFacility& facility) {
  auto read = facility.portal_entry();
  if (auto* error = std::get_if<std::string>(&read)) {
    return "Windows would not say whether the app starts at login: " + *error;
  }
  return TaskState{std::get<platform::AutostartEntry>(read).on(), false};
}

TaskOutcome set_startup_task(platform::StartupFacility& facility, bool enabled) {
  // A missing program path falls back to the bare command name here, while the entry file path
  // below treats it as an error.
  std::vector<std::string> commandline = {facility.program().value_or("pommeray"), platform::kAutostartArgument};
  auto answer = facility.request_background(enabled, commandline);
  if (auto* failure = std::get_if<platform::BackgroundFailure>(&answer)) {
    if (failure->no_portal) return "Windows did not find this app's startup task: " + failure->description;
    // The parentheses matter: + binds tighter than ?:, so without them the description would be
    // joined to the "off" sentence only.
    return (enabled ? "Windows would not turn it on: " : "Windows would not turn it off: ") + failure->description;
  }
  // Asked for on and answered off, this gives enabled false and locked true; asked for on and
  // answered on, it gives true and false.
  const bool actual = std::get<platform::BackgroundAnswer>(answer).autostart;
  // The portal answers with what it did; when that is not what was asked, it holds it there.
  return TaskState{actual, actual != enabled};
}

}  // namespace

StartAtLoginState query_start_at_login(const platform::AppHandle& app) {
  auto& facility = platform::startup_facility();
  if (facility.packaged()) {
    auto outcome = on_blocking_pool([&facility] { return startup_task_state(facility); });
    if (auto* error = std::get_if<std::string>(&outcome)) {
      base::log_line("[settings] could not read the startup task: " + *error);
      return {};
    }
    const auto state = std::get<TaskState>(outcome);
    return {state.enabled, true, state.locked};
  }
  auto read = platform::read_autostart_entry(facility.entry_file(app.identifier()));
  if (auto* error = std::get_if<std::string>(&read)) {
    base::log_line("[settings] could not read the start-at-login state: " + *error);
    return {};
  }
  // On this path the program changes the entry file itself, so locked is always false.
  return {std::get<platform::AutostartEntry>(read).on(), true, false};
}

std::variant<bool, std::string> set_start_at_login(const platform::AppHandle& app, const AppState& state,
                                                   bool enabled) {
  // Tested before the facility is reached, so a refusal changes nothing. The flag is read once: a
  // lock that falls later does not stop a change already under way.
  if (state.lock.locked.load()) return std::string(kLockedRefusal);
  // This prefix is joined to the inner reason, as in "Could not turn starting at login on: Windows
  // would not turn it on: " and then the portal's description.
  const std::string could_not = std::string("Could not turn starting at login ") + on_off(enabled) + ": ";
  auto& facility = platform::startup_facility();

  if (facility.packaged()) {
    auto outcome = on_blocking_pool([&facility, enabled] { return set_startup_task(facility, enabled); });
    if (auto* error = std::get_if<std::string>(&outcome)) return could_not + *error;
    const auto after = std::get<TaskState>(outcome);
    // set_startup_task sets locked exactly when the answer differs from the request, so both tests
    // agree, and the return below carries the value that was asked for.
    if (after.enabled != enabled && after.locked) {
      return std::string(enabled ? "Windows has starting at login turned off for Vantrelle, so it can't be turned on "
                                   "from here. Turn it on in Windows Settings › Apps › Startup, where it may be "
                                   "listed as Pommeray. If it is grayed out there, this computer's administrator "
                                   "decides it."
                                 : "This computer's administrator has Vantrelle start at login, so it can't be "
                                   "turned off from here.");
    }
    return after.enabled;
  }

  const auto file = facility.entry_file(app.identifier());
  // Empty means the file operation succeeded; otherwise it holds the reason that goes after the
  // prefix.
  std::optional<std::string> failed;
  if (enabled) {
    auto program = facility.program();
    failed = program ? platform::write_autostart_entry(file, *program, kEntryName, app.identifier())
                     : std::optional<std::string>("the path of this program could not be found");
  } else {
    failed = platform::remove_autostart_entry(file);
  }
  if (failed) return could_not + *failed;
  // This has to come before the read-back, so that the answer describes the file as it is finally
  // left.
  if (enabled) repair_startup_entry(app.identifier());

  auto read = platform::read_autostart_entry(file);
  if (auto* error = std::get_if<std::string>(&read)) return "Could not read back the startup setting: " + *error;
  return std::get<platform::AutostartEntry>(read).on();
}

void repair_startup_entry(const std::string& identifier) {
  auto& facility = platform::startup_facility();
  if (facility.packaged()) return;
  const auto program = facility.program();
  if (!program) return;
  const auto file = facility.entry_file(identifier);
  const auto read = platform::read_autostart_entry(file);
  const auto* entry = std::get_if<platform::AutostartEntry>(&read);
  // The null test comes first because a failed read holds an error string and get_if then gives
  // null. The comparison is exact, so an entry for another path or with other arguments is not
  // rewritten.
  if (entry == nullptr || !entry->parses || entry->exec != platform::unquoted_autostart_exec(*program)) return;
  if (auto error = platform::replace_autostart_exec(file, platform::autostart_exec(*program))) {
    base::log_line("[settings] could not quote the startup entry: " + *error);
  }
}

}  // namespace pommeray::app
