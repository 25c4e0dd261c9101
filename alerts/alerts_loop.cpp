#include "alerts/alerts_loop.h"

#include <algorithm>
#include <utility>

#include "alerts/check.h"
#include "base/log.h"
#include "base/tasks.h"

namespace pommeray::alerts {

std::chrono::minutes check_interval(std::uint64_t minutes) {
  return std::chrono::minutes(std::clamp<std::uint64_t>(minutes, 1, kMaxIntervalMinutes));
}

void alerts_loop(ShellLink& link, AlertsState& state, std::stop_token stop) {
  base::Clock& clock = state.wake.clock();
  // Now is taken before the settings are read, so the interval counts from the wake-up or from
  // the end of the check, however long the read takes.
  auto interval_from_now = [&] {
    const base::SteadyTime now = clock.steady_now();
    return now + check_interval(link.alert_settings().checkIntervalMinutes);
  };

  base::SteadyTime next = clock.steady_now() + kFirstCheckDelay;
  while (true) {
    switch (state.wake.wait_until(next, stop)) {
      case base::Wake::stopped: return;
      case base::Wake::signalled: next = std::min(next, interval_from_now()); break;
      case base::Wake::deadline:
      case base::Wake::ready:
        check_alerts(link, state);
        next = interval_from_now();
        break;
    }
  }
}

std::jthread start_alerts_timer(ShellLink& link, AlertsState& state) {
  if (state.timer_started.exchange(true)) {
    base::log_line(kSecondTimerLine);
    return {};
  }
  return std::jthread([&link, &state](std::stop_token stop) {
    base::name_this_thread("alerts");
    alerts_loop(link, state, std::move(stop));
  });
}

}  // namespace pommeray::alerts
