#include "alerts/check.h"

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "alerts/alert.h"
#include "alerts/alerts_response.h"
#include "alerts/new_alerts.h"
#include "alerts/results.h"
#include "base/log.h"
#include "platform/http_status.h"

namespace pommeray::alerts {
namespace {

constexpr std::string_view kRefusedAfterRenewal = "The server refused this computer's sign-in even after renewing it.";
constexpr std::string_view kSummaryTitle = "Vantrelle — something needs attention";

// A failed check is logged; the fixed results of a missing or run-out sign-in are not.
CheckResult failure(ShellLink& link, std::string sentence) {
  base::log_line("[alerts] " + sentence);
  return failed_result(link.clock(), std::move(sentence));
}

std::string trim_trailing_slashes(std::string_view server) {
  while (server.ends_with('/')) server.remove_suffix(1);
  return std::string(server);
}

void notify_new_alerts(ShellLink& link, const std::vector<const Alert*>& fresh) {
  if (fresh.empty() || !link.alert_settings().notificationsEnabled) return;
  if (fresh.size() > kMaxSingleNotifications) {
    notify_alert(link, kSummaryTitle,
                 std::to_string(fresh.size()) +
                     " things need attention — an expired document, an overdue service, a check still owed. Open the "
                     "app for the list.");
    return;
  }
  for (const Alert* alert : fresh) {
    const std::string title = alert->unitNumber.empty() ? "Vantrelle" : "Vantrelle — unit " + alert->unitNumber;
    notify_alert(link, title, alert_text(*alert));
  }
}

CheckResult read_list(ShellLink& link, AlertsState& state, const platform::HttpResponse& answer) {
  if (!answer.success()) {
    return failure(link, "The server answered " + platform::status_with_reason(answer.status) +
                             " when asked for the alerts.");
  }
  const auto alerts = decode_alerts_response(answer.body);
  if (!alerts) return failure(link, "The server sent back something unexpected: error decoding response body");

  // The seen map changes before anything is shown, so a check right behind this one finds
  // the same alerts not new.
  const auto keys = select_new_alerts(state, *alerts, link.clock());
  std::vector<const Alert*> fresh;
  for (const Alert& alert : *alerts) {
    if (keys.contains(alert_key(alert))) fresh.push_back(&alert);
  }
  CheckResult result = checked_result(link.clock(), alerts->size(), fresh.size());
  notify_new_alerts(link, fresh);
  return result;
}

// The answer whole, or a failure sentence: "Could not reach {base}: {e}" when no answer came,
// "The server sent back something unexpected: {e}" when its body broke off or grew too large.
using FetchOutcome = std::variant<platform::HttpResponse, std::string>;
FetchOutcome fetched(const platform::HttpResult& result, const std::string& base) {
  if (result.ok()) return result.response();
  const platform::HttpFailure& failure = result.failure();
  // The whole body is read with the answer: once the answer had begun, it is the body that failed.
  if (failure.answer_started || failure.kind == platform::HttpFailureKind::too_large) {
    return "The server sent back something unexpected: " + failure.message;
  }
  return "Could not reach " + base + ": " + failure.message;
}

platform::HttpRequest alerts_request(const std::string& base, std::string_view token) {
  platform::HttpRequest request;
  request.method = platform::Method::get;
  request.url = base + std::string(kAlertsPath);
  request.bearer = std::string(token);
  return request;
}

CheckResult without_sign_in(ShellLink& link, AlertsState& state) {
  return state.sessionExpired.load() ? session_expired_result(link.clock()) : not_signed_in_result(link.clock());
}

// Steps after the address and the token are known; the result is not yet stored.
CheckResult ask(ShellLink& link, AlertsState& state, const std::string& server, const std::string& token) {
  const std::string base = trim_trailing_slashes(server);
  const auto sent = platform::send_with_session(link.http(), link, server, token,
                                                [&](std::string_view bearer) { return alerts_request(base, bearer); });
  if (std::holds_alternative<platform::SignedOutMeanwhile>(sent)) return without_sign_in(link, state);
  if (const auto* not_renewed = std::get_if<platform::NotRenewed>(&sent)) {
    switch (not_renewed->renewal.outcome) {
      case Renewal::Outcome::no_refresh_token: return renewal_pending_result(link.clock());
      case Renewal::Outcome::refused: return link.end_expired_session();
      case Renewal::Outcome::failed:
      case Renewal::Outcome::renewed: return failure(link, not_renewed->renewal.sentence);
    }
  }
  const auto& answer = std::get<platform::SessionAnswer>(sent);
  FetchOutcome outcome = fetched(answer.result, base);
  if (auto* sentence = std::get_if<std::string>(&outcome)) return failure(link, std::move(*sentence));
  const auto& response = std::get<platform::HttpResponse>(outcome);
  if (answer.resent && response.status == 401) return failure(link, std::string(kRefusedAfterRenewal));
  return read_list(link, state, response);
}

// One whole check: asks, stores the result and refreshes the tray.
CheckResult run_check(ShellLink& link, AlertsState& state) {
  const auto server = link.server_url();
  const auto token = link.access_token();
  CheckResult result;
  if (!server || !token) {
    result = without_sign_in(link, state);
  } else {
    result = ask(link, state, *server, *token);
  }
  store_check(state, result);
  link.refresh_tray();
  return result;
}

}  // namespace

void notify_alert(ShellLink& link, std::string_view title, std::string_view body) {
  if (auto refused = link.show_notification(title, body)) {
    base::log_line("[alerts] could not show a notification: " + *refused);
  }
}

void ask_check(ShellLink& link, AlertsState& state, CheckDone done) {
  CheckTurns& turns = state.checks;
  {
    std::lock_guard lock(turns.mutex);
    if (turns.running) {
      turns.waiting.push_back(std::move(done));
      return;
    }
    turns.running = true;
  }
  // Should a check throw, the turn is given back and the askers behind it go unanswered,
  // rather than every later check waiting for ever.
  struct GiveBack {
    CheckTurns& turns;
    bool armed = true;
    ~GiveBack() {
      if (!armed) return;
      std::vector<CheckDone> dropped;
      std::lock_guard lock(turns.mutex);
      turns.running = false;
      dropped.swap(turns.waiting);
    }
  } give_back{turns};

  std::vector<CheckDone> askers;
  askers.push_back(std::move(done));
  while (!askers.empty()) {
    const CheckResult result = run_check(link, state);
    for (CheckDone& asker : askers) asker(link, result);
    askers.clear();
    std::lock_guard lock(turns.mutex);
    askers.swap(turns.waiting);
    if (askers.empty()) turns.running = false;
  }
  give_back.armed = false;
}

CheckResult check_alerts(ShellLink& link, AlertsState& state) {
  auto heard = std::make_shared<std::promise<CheckResult>>();
  auto result = heard->get_future();
  ask_check(link, state, [heard](ShellLink&, const CheckResult& given) { heard->set_value(given); });
  return result.get();
}

}  // namespace pommeray::alerts
