#pragma once
// The Quarro window: Quarro's own web application in a window of its own, with its own
// browsing data, the bridge script in every page, and the runner of the driving scripts.
#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json.h"
#include "bridge/address.h"
#include "bridge/records.h"
#include "bridge/shell_link.h"
#include "bridge/state.h"

namespace pommeray::bridge {

inline constexpr std::string_view kQuarroWindowLabel = "quarro";
inline constexpr std::string_view kQuarroChangedEvent = "quarro://changed";
inline constexpr std::chrono::seconds kScriptAnswerLimit{10};
// The most a driving script's answer may hold, and how deep it may nest.
inline constexpr std::size_t kMaxPageAnswerBytes = std::size_t{32} * 1024 * 1024;
inline constexpr int kMaxPageAnswerDepth = 64;

enum class PageKind { quarro, other, blank };

struct BridgeStatus {
  std::optional<std::string> orgSlug;
  std::optional<std::string> instance;
  bool ready = false;
  PageKind page = PageKind::blank;
  bool operator==(const BridgeStatus&) const = default;
};

struct EnsuredWindow {
  bool created = false;  // built now, hidden
};
// The existing window, or a new hidden one at first; else the sentence why not.
std::variant<EnsuredWindow, std::string> ensure_quarro_window(ShellLink& link, const WebAddress& first);

bool allow_quarro_navigation(std::string_view address);
void hide_quarro_window(ShellLink& link);
void close_quarro_window(ShellLink& link);
// After the person's close was turned into hiding the window: wakes the loop, emits.
void quarro_window_closed(ShellLink& link, QuarroState& state);
bool quarro_window_visible(ShellLink& link);
void reload_quarro_page(ShellLink& link, const WebAddress& app);

// A driving script's answer, read strictly; repeated: pointers of keys given twice.
struct PageAnswer {
  Json value;
  std::vector<std::string> repeated;
};
struct ScriptFailure {
  std::string message;  // one of the runner's sentences
};
// Waits at most kScriptAnswerLimit on the link's clock (and ends early when stop is asked).
std::variant<PageAnswer, ScriptFailure> run_quarro_script(ShellLink& link, std::string script,
                                                          std::stop_token stop = {});

BridgeStatus probe_bridge(ShellLink& link, const std::optional<std::string>& seen_instance,
                          std::chrono::milliseconds limit, std::chrono::milliseconds interval,
                          std::stop_token stop = {});
BridgeStatus read_bridge_status(const Json& answer);
PageKind classify_quarro_page(std::string_view address);
ReadingOutcome not_ready_outcome(const BridgeStatus& status, bool visible);
ReadingOutcome failed_outcome(std::string message, std::optional<std::string> orgSlug);

}  // namespace pommeray::bridge
