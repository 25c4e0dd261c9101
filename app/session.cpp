/*
 * Trades the held refresh token for a new token pair and, when the server refuses it, winds the
 * sign-in down. renew_session lets one caller per state through to renew_once, which posts the
 * token, has the answer sorted into an outcome, saves a new pair and announces it; callers that
 * arrive meanwhile block on the same shared future. A Refused outcome carries the token that was
 * sent, and end_expired_session needs it to tell a sign-in that has ended from one replaced
 * meanwhile. Both change tokens on the credentials sequence.
 */
#include "app/session.h"

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "alerts/results.h"
#include "base/strict_json.h"
#include "app/credentials.h"
#include "platform/http_client.h"
#include "base/log.h"

namespace pommeray::app {
namespace {

constexpr int kMaxJsonDepth = 32;

constexpr std::string_view kNoticeTitle = "Vantrelle — sign in again";
constexpr std::string_view kNoticeBody =
    "Vantrelle has stopped checking for expired documents on this computer: the saved sign-in has run out. "
    "Open it and sign in again.";

std::optional<std::string> text_of(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

// The renewal in flight for one state, which later callers wait for.
struct Flight {
  std::shared_future<RenewalOutcome> outcome;
  std::size_t waiting = 0;
};

// Keyed by the state's address, used only as an identity. An entry exists just while its renewal
// runs; waiters keep the Flight alive through their own shared_ptr once the entry is erased.
struct Flights {
  std::mutex mutex;
  std::map<const AppState*, std::shared_ptr<Flight>> by_state;
};

Flights& flights() {
  static Flights all;
  return all;
}

struct Notifier {
  std::mutex mutex;
  ShowNotification show;
};

Notifier& notifier() {
  static Notifier one;
  return one;
}

std::optional<std::string> show_notice(platform::AppHandle& app) {
  // The function is copied under the lock and called after it is released, so a slow notifier does
  // not hold up set_session_notifier.
  ShowNotification show;
  {
    std::lock_guard lock(notifier().mutex);
    show = notifier().show;
  }
  if (!show) return "desktop notifications are not set up";
  return show(app, kNoticeTitle, kNoticeBody);
}

RenewalOutcome renew_once(platform::AppHandle& app, AppState& state, std::string_view server) {
  const auto refresh = get_refresh_token(state);
  if (!refresh || refresh->empty()) {
    app.emit(kRefreshNeededEvent, nullptr);
    return NoRefreshToken{};
  }

  std::string base(server);
  while (base.ends_with('/')) base.pop_back();
  Json body = Json::object();
  body["refreshToken"] = *refresh;
  platform::HttpRequest request;
  request.method = platform::Method::post;
  request.url = base + "/api/v1/auth/refresh";
  request.body = platform::JsonBody{std::move(body)};

  const platform::HttpResult result = state.http.send(request);
  if (!result.ok()) {
    const platform::HttpFailure& failure = result.failure();
    if (failure.answer_started) return Failed{"The renewal was cut off mid-answer: " + failure.message};
    return Failed{"Could not reach " + std::string(server) + " to renew the sign-in: " + failure.message};
  }

  RenewalOutcome outcome = read_renewal_answer(result.response().status, result.response().body);
  if (auto* refused = std::get_if<Refused>(&outcome)) refused->sent_refresh_token = *refresh;
  const auto* renewed = std::get_if<Renewed>(&outcome);
  if (!renewed) return outcome;

  const TokenPair& pair = renewed->pair;
  // The lambda captures locals by reference, which holds because this call waits for it. The
  // refresh token decides the result: if it was not saved, both stored tokens go, even an access
  // token saved a moment earlier; if only the access token failed, the refresh token stays on
  // file.
  credentials_sequence().run_and_wait([&] {
    const bool access_saved = store_credential(state, kAccessTokenKey, pair.accessToken);
    const bool refresh_saved = store_credential(state, kRefreshTokenKey, pair.refreshToken);
    if (!refresh_saved) {
      base::log_line(
          "[alerts] the renewed sign-in could not be saved on this computer; it will last until the app is closed");
      // No half-renewed pair stays on file.
      delete_stored_credential(kAccessTokenKey);
      delete_stored_credential(kRefreshTokenKey);
    } else if (!access_saved) {
      base::log_line(
          "[alerts] the renewed access token could not be saved; the session itself is on file and will be picked "
          "up at the next launch");
    }
  });
  app.emit(kRenewedEvent, renewed_session_payload(pair));
  return outcome;
}

}  // namespace

Json renewed_session_payload(const TokenPair& pair) {
  Json out = Json::object();
  out["accessToken"] = pair.accessToken;
  out["refreshToken"] = pair.refreshToken;
  return out;
}

std::optional<TokenPair> read_token_pair(std::string_view body) {
  const Json answer = base::read_json(body, {kMaxJsonDepth, false}).value_or(Json());
  std::optional<std::string> access;
  std::optional<std::string> refresh;
  if (answer.is_object()) {
    if (auto it = answer.find("accessToken"); it != answer.end()) access = text_of(*it);
    if (auto it = answer.find("refreshToken"); it != answer.end()) refresh = text_of(*it);
  } else if (answer.is_array() && answer.size() == 2) {
    access = text_of(answer[0]);
    refresh = text_of(answer[1]);
  }
  if (!access || !refresh || access->empty() || refresh->empty()) return std::nullopt;
  return TokenPair{std::move(*access), std::move(*refresh)};
}

// Only 401 counts as a refusal; 403 or 500 gives Failed, which leaves the sign-in in place. A 204
// with an empty body passes the range check but holds no pair, so it is Failed too.
RenewalOutcome read_renewal_answer(long status, std::string_view body) {
  if (status == 401) return Refused{};
  if (status < 200 || status > 299) {
    return Failed{"The server answered " + status_with_reason(status) + " when asked to renew the sign-in."};
  }
  auto pair = read_token_pair(body);
  if (!pair) return Failed{"The server sent back something other than a sign-in when asked to renew one."};
  return Renewed{std::move(*pair)};
}

RenewalOutcome renew_session(platform::AppHandle& app, AppState& state, std::string_view server) {
  auto& all = flights();
  std::shared_ptr<Flight> under_way;
  std::promise<RenewalOutcome> promise;
  {
    // Looking up and inserting under one lock is what picks a single sender: two callers cannot
    // both find no entry for this state. The wait comes after the lock is released, so the sender
    // can take it again to land.
    std::lock_guard lock(all.mutex);
    if (auto it = all.by_state.find(&state); it != all.by_state.end()) {
      under_way = it->second;
      ++under_way->waiting;
    } else {
      auto flight = std::make_shared<Flight>();
      flight->outcome = promise.get_future().share();
      all.by_state.emplace(&state, std::move(flight));
    }
  }
  if (under_way) return under_way->outcome.get();

  // This caller sends the request; the flight ends before its outcome is handed over, so
  // whoever comes later starts a renewal of its own with the pair held by then.
  const auto land = [&] {
    std::lock_guard lock(all.mutex);
    all.by_state.erase(&state);
  };
  try {
    RenewalOutcome outcome = renew_once(app, state, server);
    land();
    promise.set_value(outcome);
    return outcome;
  } catch (...) {
    // An exception has to reach the waiters too. Were the entry left in the map, later callers for
    // this state would join a renewal that is already over.
    land();
    promise.set_exception(std::current_exception());
    throw;
  }
}

alerts::CheckResult end_expired_session(platform::AppHandle& app, AppState& state,
                                        std::string_view sent_refresh_token) {
  // On the credentials sequence, like every other change of the sign-in, so no save can land
  // between the comparison and the deletes.
  const bool renewed_meanwhile = credentials_sequence().run_and_wait([&] {
    // With token A sent: if B is held, a newer sign-in exists and nothing is touched; if A, an
    // empty string or none is held, it is cleared. When with gives no value, value_or(false) goes
    // on with the winding down.
    const bool kept = state.refresh_token
                          .with([&](std::optional<std::string>& held) noexcept {
                            if (held && !held->empty() && *held != sent_refresh_token) return true;
                            held.reset();
                            return false;
                          })
                          .value_or(false);
    if (kept) return true;
    set_access_token(state, std::nullopt);
    // Only a pair that still holds the refused token is deleted from the store.
    const auto stored = read_stored_credential(kRefreshTokenKey);
    // The store is judged apart from memory, since it can hold another token. A failed lookup
    // deletes nothing; a missing or empty entry is treated like the refused one, so a leftover
    // access token goes as well.
    if (stored.failed()) {
      base::log_line("[alerts] the refused sign-in could not be looked up on this computer; it stays on file");
    } else if (stored.value && !stored.value->empty() && *stored.value != sent_refresh_token) {
      base::log_line("[alerts] another sign-in is on file; keeping it");
    } else {
      delete_stored_credential(kAccessTokenKey);
      delete_stored_credential(kRefreshTokenKey);
    }
    return false;
  });
  if (renewed_meanwhile) {
    base::log_line("[alerts] the refused sign-in was renewed meanwhile; keeping the session");
    return alerts::renewal_pending_result(state.clock);
  }

  // exchange gives the old value, so of several callers only the one that turns the flag on shows
  // the notice. The flag stays on even if showing fails, so a failed notice is not retried while
  // it is set.
  if (!state.alerts.sessionExpired.exchange(true)) {
    if (auto failed = show_notice(app)) base::log_line("[alerts] could not show a notification: " + *failed);
  }
  return alerts::session_expired_result(state.clock);
}

void set_session_notifier(ShowNotification show) {
  std::lock_guard lock(notifier().mutex);
  notifier().show = std::move(show);
}

// The caller that sends the request is not counted, and the count is not lowered as waiters
// return: it goes away with its flight.
std::size_t renewals_waiting(const AppState& state) {
  auto& all = flights();
  std::lock_guard lock(all.mutex);
  auto it = all.by_state.find(&state);
  return it == all.by_state.end() ? 0 : it->second->waiting;
}

}  // namespace pommeray::app
