/*
 * Runs rounds of reading on a thread of its own while the setting is on, and gives the reading
 * back to the service once it is off. Each pass waits on state.wake, looks at the setting afresh,
 * then either runs a round, which chooses the next wait, or ends the reading and waits kOffWait.
 * The loop shares QuarroState with the request builders, which note there that a release is owed.
 */
#include "bridge/loop.h"

#include <utility>
#include <variant>

#include "base/log.h"
#include "base/tasks.h"
#include "base/utf8.h"
#include "base/wake_signal.h"
#include "bridge/identity.h"
#include "bridge/jobs.h"
#include "bridge/link_status.h"
#include "bridge/quarro_window.h"
#include "bridge/requests.h"
#include "bridge/round.h"

namespace pommeray::bridge {

namespace {

constexpr std::string_view kNotReleased = "The Quarro reading was not released: ";

// Runs on every pass while the setting is off, so each step has to bear repeating: the release
// goes out only when end_quarro_reading says so, and closing does nothing without a window.
void end_reading(ShellLink& link, QuarroState& state) {
  if (end_quarro_reading(state)) {
    // Tried once: the flag is already clear, whatever the answer.
    if (auto failed = release_quarro_reading(link, state)) base::log_line("[quarro] " + *failed);
  }
  close_quarro_window(link);
  sync_quarro_tray_item(link, state);
  link.emit_quarro_changed();
}

}  // namespace

void quarro_loop(ShellLink& link, QuarroState& state, std::stop_token stop) {
  // The settle time must leave a signal given meanwhile pending on state.wake.
  base::WakeSignal settle(link.clock());
  std::chrono::seconds next = kFirstRoundDelay;
  while (!stop.stop_requested()) {
    const base::Wake woke = state.wake.wait_for(next, stop);
    if (woke == base::Wake::stopped) return;
    // Only a signal is followed by the 3 seconds of settling; a wait that ran out goes straight
    // on. The setting is read after both, so a change made while settling counts in this pass.
    if (woke == base::Wake::signalled && settle.wait_for(kWakeSettle, stop) == base::Wake::stopped) return;

    if (link.quarro_enabled()) {
      sync_quarro_tray_item(link, state);
      next = quarro_round(link, state, stop);
      sync_quarro_tray_item(link, state);
      link.emit_quarro_changed();
    } else {
      end_reading(link, state);
      next = kOffWait;
    }
  }
}

std::jthread start_quarro_loop(ShellLink& link, QuarroState& state) {
  if (state.loopStarted.exchange(true)) {
    base::log_line(kSecondLoopLine);
    return {};
  }
  // Set before the thread exists, so the first pass already finds it.
  if (link.quarro_enabled()) state.releaseOwed.store(true);
  return std::jthread([&link, &state](std::stop_token stop) {
    base::name_this_thread("quarro");
    quarro_loop(link, state, std::move(stop));
  });
}

std::optional<std::string> release_quarro_reading(ShellLink& link, QuarroState& state) {
  const QuarroHeaders headers = quarro_client_identity(link, state);
  if (!headers.client) return std::string(kNotReleased) + "this computer has no Quarro id.";
  const auto server = link.server_url();
  if (!server || base::is_blank(*server)) return std::string(kNotReleased) + "no Vantrelle server is set up.";

  const SendResult sent = send_with_renewal(
      link, *server, [&](std::string_view token) { return release_request(*server, token, headers); });
  if (std::holds_alternative<NobodySignedIn>(sent)) {
    return std::string(kNotReleased) + "nobody is signed in to Vantrelle on this computer.";
  }
  if (const auto* failure = std::get_if<SendFailure>(&sent)) return std::string(kNotReleased) + failure->text;
  const auto& answer = std::get<SentAnswer>(sent);
  // The status alone decides: a 200 whose body broke off still counts as released.
  if (answer.status >= 200 && answer.status <= 299) return std::nullopt;
  return server_error_text("the release of the Quarro reading", answer.status, answer.body);
}

}  // namespace pommeray::bridge
