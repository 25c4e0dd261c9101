#pragma once
// The Quarro bridge's member of AppState.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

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

  base::WakeSignal wake;  // the reading loop's
  base::Guarded<LinkRecord> link;
  base::Guarded<std::optional<std::string>> client_id;
  std::atomic<bool> loopStarted{false};
  std::atomic<bool> signInNoticeShown{false};
  std::atomic<bool> isReader{false};
  std::atomic<bool> releaseOwed{false};
};

}  // namespace pommeray::bridge
