/*
 * Puts the Quarro window in front of the person and turns whatever prevents it into a sentence to
 * show. The cheapest way comes first: a window that is already there, then the app address kept in
 * the state, and only then a jobs request, whose answer carries the address. The command and the
 * tray both go through open_quarro_window and differ only in how they pass a refusal on.
 */
#include "bridge/opening.h"

#include <utility>

#include "bridge/address.h"
#include "bridge/jobs.h"
#include "bridge/quarro_window.h"
#include "bridge/requests.h"

namespace pommeray::bridge {

namespace {

// Each step is tried even when the one before failed; none of them is worth a refusal.
void bring_to_front(ShellLink& link) {
  platform::PageWindows& windows = link.windows();
  (void)windows.unminimise(kQuarroWindowLabel);
  (void)windows.show(kQuarroWindowLabel);
  (void)windows.focus(kQuarroWindowLabel);
  link.emit_quarro_changed();
}

// A new window is built hidden, so it needs bring_to_front to be seen; the same call serves when
// another caller built the window in the meantime.
std::optional<std::string> open_at(ShellLink& link, const WebAddress& address) {
  auto ensured = ensure_quarro_window(link, address);
  if (auto* refused = std::get_if<std::string>(&ensured)) return std::move(*refused);
  bring_to_front(link);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> open_quarro_window(ShellLink& link, QuarroState& state) {
  if (link.locked()) return "Vantrelle is locked on this computer. Enter the PIN first.";
  if (!link.quarro_enabled()) {
    return "Turn on “Read loads from Quarro on this computer” first, on the desktop app's settings page.";
  }
  if (link.windows().exists(kQuarroWindowLabel)) {
    bring_to_front(link);
    return std::nullopt;
  }
  if (auto known = last_app_url(state)) {
    // A kept address that does not parse is no refusal: control falls through to asking the
    // service.
    if (auto address = parse_web_address(*known)) return open_at(link, *address);
  }

  const JobsOutcome outcome = fetch_quarro_jobs(link, state);
  if (std::holds_alternative<NotEnabled>(outcome)) return "Quarro is not set up for this company.";
  if (const auto* failed = std::get_if<JobsFailed>(&outcome)) {
    // fetch_quarro_jobs gives no message when the server address or the sign-in is missing, so the
    // sentence for that is supplied here.
    return failed->message.value_or("Sign in to Vantrelle on this computer first.");
  }
  const auto& answer = std::get<JobsAnswer>(outcome);
  if (const auto* reason = std::get_if<std::string>(&answer.appUrl)) return *reason;
  return open_at(link, std::get<WebAddress>(answer.appUrl));
}

std::variant<QuarroStatus, std::string> open_quarro(ShellLink& link, QuarroState& state) {
  if (auto refused = open_quarro_window(link, state)) return std::move(*refused);
  return current_quarro_status(link, state);
}

void open_quarro_window_task(ShellLink& link, QuarroState& state) {
  if (auto refused = open_quarro_window(link, state)) link.show_message("Quarro", *refused);
}

}  // namespace pommeray::bridge
