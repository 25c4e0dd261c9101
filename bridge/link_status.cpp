/*
 * Builds the status that the front end sees and carries link changes to the window, the tray menu
 * and the notifications. quarro_status can ask the server first; current_quarro_status then
 * combines the setting, the window and the stored LinkRecord, without touching the network itself.
 */
#include "bridge/link_status.h"

#include <utility>
#include <variant>

#include "base/log.h"
#include "bridge/jobs.h"
#include "bridge/quarro_window.h"
#include "bridge/requests.h"

namespace pommeray::bridge {

namespace {

template <class T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

Json QuarroStatus::to_json() const {
  Json out = Json::object();
  out["enabled"] = enabled;
  out["linked"] = or_null(linked);
  out["state"] = std::string(link_state_text(state));
  out["message"] = or_null(message);
  out["checkedAt"] = or_null(checkedAt);
  out["lastOkAt"] = or_null(lastOkAt);
  out["windowOpen"] = windowOpen;
  out["windowVisible"] = windowVisible;
  out["readerMachine"] = or_null(readerMachine);
  return out;
}

void record_standby(ShellLink& link, QuarroState& state, const std::optional<StandbyRecord>& record) {
  // The reader role ends even when no record is given; in that case the last stored check stays as
  // it was.
  state.isReader.store(false);
  // Someone looking at Quarro keeps the window; a hidden one (or one we cannot ask) goes.
  if (!quarro_window_visible(link)) close_quarro_window(link);
  if (record) record_quarro_check(state, QuarroLinkState::standby, record->message, record->readerMachine);
}

void notify_quarro_sign_in(ShellLink& link, Session session) {
  const std::string_view body =
      session == Session::wrong_org
          ? "Quarro on this computer is signed in to a different company, so Vantrelle cannot read its loads. "
            "Right-click the Vantrelle icon by the clock, choose Open Quarro, and sign in to your company's Quarro "
            "account."
          : "Vantrelle cannot read loads from Quarro on this computer until someone signs in. Right-click the "
            "Vantrelle icon by the clock, choose Open Quarro, and sign in.";
  // The returned text is the reason for a failure. It is only logged, so callers do not learn of
  // it.
  if (auto failed = link.show_notification("Quarro needs you to sign in", body)) {
    base::log_line("[quarro] could not show a notification: " + *failed);
  }
}

void sync_quarro_tray_item(ShellLink& link, QuarroState& state) {
  // Not known yet, or a broken record, counts as linked: only a "not enabled" answer hides it.
  const bool wanted = link.quarro_enabled() && quarro_linked(state).value_or(true);
  link.sync_tray_menu(wanted);
}

QuarroStatus current_quarro_status(ShellLink& link, QuarroState& state) {
  QuarroStatus status;
  status.enabled = link.quarro_enabled();
  platform::PageWindows& windows = link.windows();
  status.windowOpen = windows.exists(kQuarroWindowLabel);
  status.windowVisible = status.windowOpen && quarro_window_visible(link);
  // This stands until a check has been recorded, or when the record cannot be read.
  status.state = status.enabled ? QuarroLinkState::starting : QuarroLinkState::off;

  const std::optional<LinkRecord> record = state.link.read();
  if (!record) return status;
  status.linked = record->linked;
  status.lastOkAt = record->lastOkAt;
  // While the link is off, linked and lastOkAt are still reported, but an old check must not
  // replace the off state.
  if (!record->lastCheck || !status.enabled) return status;
  status.state = record->lastCheck->state;
  status.message = record->lastCheck->message;
  status.readerMachine = record->lastCheck->readerMachine;
  status.checkedAt = record->lastCheck->checkedAt;
  return status;
}

QuarroStatus quarro_status(ShellLink& link, QuarroState& state, bool refresh) {
  if (refresh) {
    // Taken before the fetch, because recording an answer overwrites isReader and became_reader
    // needs the old value.
    const bool was_reader = state.isReader.load();
    const JobsOutcome outcome = fetch_quarro_jobs(link, state);
    if (const auto* failed = std::get_if<JobsFailed>(&outcome); failed && failed->message) {
      base::log_line("[quarro] " + *failed->message);
    }
    const auto* answer = std::get_if<JobsAnswer>(&outcome);
    const bool enabled = link.quarro_enabled();
    const bool release_wanted = !enabled && state.releaseOwed.load();
    const bool became_reader = enabled && answer != nullptr && !answer->standby && !was_reader;
    // Only a change to reader signals, not each refresh by a computer that already reads. A
    // release still owed signals while the link is off.
    if (release_wanted || became_reader) state.wake.signal();
    sync_quarro_tray_item(link, state);
  }
  // After a failed fetch this still answers, from what was last recorded.
  return current_quarro_status(link, state);
}

}  // namespace pommeray::bridge
