#pragma once
// What the person and the front end see of the Quarro link: the status record, the
// quarro_status command, the tray item, the standby record and the sign-in notice.
#include <cstdint>
#include <optional>
#include <string>

#include "base/json.h"
#include "bridge/records.h"
#include "bridge/shell_link.h"
#include "bridge/state.h"

namespace pommeray::bridge {

struct QuarroStatus {
  bool enabled = false;
  std::optional<bool> linked;
  QuarroLinkState state = QuarroLinkState::off;
  std::optional<std::string> message;
  std::optional<std::uint64_t> checkedAt;
  std::optional<std::uint64_t> lastOkAt;
  bool windowOpen = false;
  bool windowVisible = false;
  std::optional<std::string> readerMachine;

  // All nine keys in this order, a missing value as null.
  Json to_json() const;
  bool operator==(const QuarroStatus&) const = default;
};

struct StandbyRecord {
  std::optional<std::string> readerMachine;
  std::optional<std::string> message;
};
void record_standby(ShellLink& link, QuarroState& state, const std::optional<StandbyRecord>& record);
void notify_quarro_sign_in(ShellLink& link, Session session);
void sync_quarro_tray_item(ShellLink& link, QuarroState& state);
QuarroStatus current_quarro_status(ShellLink& link, QuarroState& state);
// The command: with refresh, asks the service first. Blocks on the network: a task's work.
QuarroStatus quarro_status(ShellLink& link, QuarroState& state, bool refresh);

}  // namespace pommeray::bridge
