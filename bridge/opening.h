#pragma once
// Opening the Quarro window on request: the command and the tray item share the steps.
#include <optional>
#include <string>
#include <variant>

#include "bridge/link_status.h"
#include "bridge/shell_link.h"
#include "bridge/state.h"

namespace pommeray::bridge {

// Opens or brings the window to the front; none when done, else the refusal's sentence.
// Blocks on the network: a task's work.
std::optional<std::string> open_quarro_window(ShellLink& link, QuarroState& state);
// The command: the status after opening, or the refusal.
std::variant<QuarroStatus, std::string> open_quarro(ShellLink& link, QuarroState& state);
// The tray's way: a refusal is shown in a message dialog titled "Quarro".
void open_quarro_window_task(ShellLink& link, QuarroState& state);

}  // namespace pommeray::bridge
