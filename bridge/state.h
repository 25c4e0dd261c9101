#pragma once
// The Quarro bridge's member of AppState.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/guarded.h"
#include "base/wake_signal.h"

namespace pommeray::bridge {

enum class QuarroLinkState {
  off,
  starting,
  no_session,
  not_linked,
  server,
  ok,
  logged_out,
  not_ready,
  wrong_org,
  error,
  standby,
};

struct LastCheck {
  std::optional<std::string> message;
  std::optional<std::string> readerMachine;
  std::uint64_t checkedAt = 0;
  QuarroLinkState state = QuarroLinkState::starting;
};

struct LinkRecord {
  std::optional<std::uint64_t> lastOkAt;
  std::optional<std::string> appUrl;
  std::optional<LastCheck> lastCheck;
  std::optional<bool> linked;
};

struct QuarroState {
  explicit QuarroState(base::Clock& clock = base::real_clock());

  QuarroState(const QuarroState&) = delete;
  QuarroState& operator=(const QuarroState&) = delete;

  base::Clock& clock;     // wall time of the checks, steady time of the waits
  base::WakeSignal wake;  // the reading loop's
  base::Guarded<LinkRecord> link;
  base::Guarded<std::optional<std::string>> client_id;
  std::atomic<bool> loopStarted{false};
  std::atomic<bool> signInNoticeShown{false};
  std::atomic<bool> isReader{false};
  std::atomic<bool> releaseOwed{false};
};

// The link state as it is written: "off", "no_session", "wrong_org", ...
std::string_view link_state_text(QuarroLinkState state);

// Copies out of the link record; none when its lock is broken.
std::optional<std::string> last_app_url(const QuarroState& state);
std::optional<bool> quarro_linked(const QuarroState& state);

struct CheckSeen {
  QuarroLinkState state;
  std::uint64_t checkedAt;
};
std::optional<CheckSeen> last_quarro_check(const QuarroState& state);

// Replaces the last check with one made now (the state's wall clock); "ok" also sets lastOkAt.
void record_quarro_check(QuarroState& state, QuarroLinkState link_state, std::optional<std::string> message,
                         std::optional<std::string> readerMachine);

// Reading stops on this computer: not the reader, no last check. Whether a release is owed
// (and no longer).
bool end_quarro_reading(QuarroState& state);

}  // namespace pommeray::bridge
