/*
 * Holds the bridge's shared record of the link to Quarro and gives out copies of parts of it.
 * Reads and writes of the record go through the guarded link member, so callers never keep a
 * reference into it. Two flags beside it, isReader and releaseOwed, are changed separately when
 * reading ends.
 */
#include "bridge/state.h"

#include <utility>

namespace pommeray::bridge {

QuarroState::QuarroState(base::Clock& clock_) : clock(clock_), wake(clock_) {}

std::string_view link_state_text(QuarroLinkState state) {
  switch (state) {
    case QuarroLinkState::off: return "off";
    case QuarroLinkState::starting: return "starting";
    case QuarroLinkState::no_session: return "no_session";
    case QuarroLinkState::not_linked: return "not_linked";
    case QuarroLinkState::server: return "server";
    case QuarroLinkState::ok: return "ok";
    case QuarroLinkState::logged_out: return "logged_out";
    case QuarroLinkState::not_ready: return "not_ready";
    case QuarroLinkState::wrong_org: return "wrong_org";
    case QuarroLinkState::error: return "error";
    case QuarroLinkState::standby: return "standby";
  }
  return "error";
}

std::optional<std::string> last_app_url(const QuarroState& state) {
  auto copy = state.link.with_shared([](const LinkRecord& record) { return record.appUrl; });
  // Two optionals are nested, the outer from with_shared and the inner from the record; either one
  // empty gives none.
  return copy ? std::move(*copy) : std::nullopt;
}

std::optional<bool> quarro_linked(const QuarroState& state) {
  auto copy = state.link.with_shared([](const LinkRecord& record) { return record.linked; });
  return copy ? *copy : std::nullopt;
}

std::optional<CheckSeen> last_quarro_check(const QuarroState& state) {
  auto copy = state.link.with_shared([](const LinkRecord& record) -> std::optional<CheckSeen> {
    if (!record.lastCheck) return std::nullopt;
    return CheckSeen{record.lastCheck->state, record.lastCheck->checkedAt};
  });
  return copy ? *copy : std::nullopt;
}

void record_quarro_check(QuarroState& state, QuarroLinkState link_state, std::optional<std::string> message,
                         std::optional<std::string> readerMachine) {
  const std::uint64_t now = state.clock.wall_ms();
  LastCheck check{std::move(message), std::move(readerMachine), now, link_state};
  state.link.with([&](LinkRecord& record) {
    // Only an ok check moves lastOkAt, so it outlasts later failures, and it equals that check's
    // checkedAt because both use one clock reading.
    if (link_state == QuarroLinkState::ok) record.lastOkAt = now;
    record.lastCheck = std::move(check);
  });
}

bool end_quarro_reading(QuarroState& state) {
  state.isReader.store(false);
  state.link.with([](LinkRecord& record) { record.lastCheck.reset(); });
  // The exchange hands out an owed release once: a second call gives false until a request sets it
  // again. lastOkAt is kept.
  return state.releaseOwed.exchange(false);
}

}  // namespace pommeray::bridge
