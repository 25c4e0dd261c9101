/*
 * Looks after the Quarro window and carries scripts into its page and answers back.
 * run_quarro_script blocks the calling thread on a shared slot until the window's callback fills
 * it or the limit passes, then parses the text on that same thread. The callback arrives on the
 * main thread, so a caller there would only wait out the limit. probe_bridge repeats the status
 * script until the page is ready or time is up, and the outcome builders at the end put a page
 * that is not ready, or a failure, into the form of a reading.
 */
#include "bridge/quarro_window.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "base/clock.h"
#include "base/log.h"
#include "base/strict_json.h"
#include "base/wake_signal.h"
#include "bridge/jobs.h"
#include "bridge/page_scripts.h"
#include "config/app_config.h"
#include "platform/navigation_policy.h"
#include "platform/page_window.h"

namespace pommeray::bridge {

namespace {

constexpr std::string_view kWindowTitle = "Quarro — Vantrelle";
constexpr std::string_view kDataFolderName = "quarro-webview";

// Makes looking for the window and building it one step, so that of two callers at once only
// one builds it and the other is told the window was there already.
std::mutex& building_mutex() {
  static std::mutex mutex;
  return mutex;
}

// The page decides what it sends, so the type is checked before get: a missing key, the text
// "true" or the number 1 all read as false instead of throwing.
bool is_true(const Json& object, std::string_view key) {
  if (!object.is_object()) return false;
  auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::optional<std::string> text_at(const Json& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Where the page's answer goes. The webview's callback may come after the waiter gave up, so
// both share it; the clock pokes it when its time jumps.
class AnswerSlot final : private base::ClockWaiter {
 public:
  // The callback holds a share of the slot, so the slot can stay attached long after the waiter
  // has left; the clock must outlive it.
  explicit AnswerSlot(base::Clock& clock) : clock_(clock) { clock_.attach(*this); }
  ~AnswerSlot() { clock_.detach(*this); }
  AnswerSlot(const AnswerSlot&) = delete;
  AnswerSlot& operator=(const AnswerSlot&) = delete;

  // Main thread; only the first answer counts.
  void complete(platform::ScriptAnswer answer) {
    {
      std::lock_guard lock(mutex_);
      if (answer_) return;
      answer_ = std::move(answer);
    }
    // Notified after the lock is let go, so the woken waiter does not run straight into a held
    // mutex.
    cv_.notify_all();
  }

  std::optional<platform::ScriptAnswer> wait(base::SteadyTime deadline, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    clock_.wait_until(cv_, lock, deadline, std::move(stop), [&] { return answer_.has_value(); });
    // Copied while the lock is held, so a late complete() cannot write at the same moment. Empty
    // when the deadline or the stop came first.
    return answer_;
  }

 private:
  // Taking and dropping the mutex is what makes the notify reliable: without it, the notify could
  // fall between a waiter's check and its sleep and be lost.
  void poke() override {
    { std::lock_guard lock(mutex_); }
    cv_.notify_all();
  }

  base::Clock& clock_;
  std::mutex mutex_;
  std::condition_variable_any cv_;
  std::optional<platform::ScriptAnswer> answer_;
};

// Away from Quarro's app the address alone gives the answer, and no script is run. A script that
// fails on Quarro's page still reports that page, only not ready.
BridgeStatus status_of(ShellLink& link, std::stop_token stop) {
  auto address = link.windows().current_address(kQuarroWindowLabel);
  const PageKind page = address ? classify_quarro_page(*address) : PageKind::blank;
  if (page != PageKind::quarro) return BridgeStatus{std::nullopt, std::nullopt, false, page};
  auto answer = run_quarro_script(link, status_script(), std::move(stop));
  if (std::holds_alternative<ScriptFailure>(answer)) {
    return BridgeStatus{std::nullopt, std::nullopt, false, PageKind::quarro};
  }
  return read_bridge_status(std::get<PageAnswer>(answer).value);
}

}  // namespace

std::variant<EnsuredWindow, std::string> ensure_quarro_window(ShellLink& link, const WebAddress& first) {
  platform::PageWindows& windows = link.windows();
  std::lock_guard building(building_mutex());
  // An existing window stays where it is; first is used only for a new one.
  if (windows.exists(kQuarroWindowLabel)) return EnsuredWindow{false};

  const DataFolder folder = link.local_data_folder();
  if (const auto* reason = std::get_if<std::string>(&folder)) {
    return "This computer has no app data folder for Quarro's sign-in: " + *reason;
  }

  platform::PageWindowSpec spec;
  spec.label = std::string(kQuarroWindowLabel);
  spec.url = first.text;
  spec.title = std::string(kWindowTitle);
  spec.width = 1180;
  spec.height = 820;
  spec.min_width = 720;
  spec.min_height = 540;
  spec.data_dir = (std::get<std::filesystem::path>(folder) / kDataFolderName).string();
  spec.init_script = bridge_script();
  spec.allow_navigation = [](std::string_view address) { return allow_quarro_navigation(address); };
  if (auto refused = windows.create(spec)) return "Could not open the Quarro window: " + *refused;
  return EnsuredWindow{true};
}

// Decides which addresses the window may go to; it does not hold the window to Quarro's own host,
// so other public https sites pass. "about" and "blob" pass on their scheme alone, and plain http
// is refused.
bool allow_quarro_navigation(std::string_view address) {
  const std::string scheme = platform::address_scheme(address);
  if (scheme == "about" || scheme == "blob") return true;
  if (scheme != "https") return false;
  auto parsed = parse_web_address(address);
  if (!parsed || parsed->scheme != "https") return false;
  std::string_view host = parsed->host;
  // "localhost." is the same host as "localhost": one final dot does not get past the rule.
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  constexpr std::string_view kLocal = ".localhost";
  if (host == "localhost") return false;
  // The leading dot in kLocal keeps the match to whole labels: "app.localhost." loses its final
  // dot and is refused here, while "notlocalhost" is not caught.
  if (host.size() > kLocal.size() && host.substr(host.size() - kLocal.size()) == kLocal) return false;
  // This computer and its network, however its address is written.
  const HostKind kind = host_kind(parsed->host);
  return kind == HostKind::name || kind == HostKind::public_address;
}

void hide_quarro_window(ShellLink& link) {
  platform::PageWindows& windows = link.windows();
  if (windows.exists(kQuarroWindowLabel)) (void)windows.hide(kQuarroWindowLabel);
}

void close_quarro_window(ShellLink& link) {
  platform::PageWindows& windows = link.windows();
  if (!windows.exists(kQuarroWindowLabel)) return;
  if (auto failed = windows.destroy(kQuarroWindowLabel)) {
    base::log_line("[quarro] could not close the Quarro window: " + *failed);
  }
}

void quarro_window_closed(ShellLink& link, QuarroState& state) {
  state.wake.signal();
  link.emit_quarro_changed();
}

bool quarro_window_visible(ShellLink& link) { return link.windows().visible(kQuarroWindowLabel); }

// A page within the app is reloaded in place. From anywhere else, or when the window has no
// address that parses, the window is sent to the app's address instead.
void reload_quarro_page(ShellLink& link, const WebAddress& app) {
  platform::PageWindows& windows = link.windows();
  const auto address = windows.current_address(kQuarroWindowLabel);
  const auto parsed = address ? parse_web_address(*address) : std::nullopt;
  const auto failed = parsed && is_quarro_app_url(*parsed) ? windows.reload(kQuarroWindowLabel)
                                                           : windows.navigate(kQuarroWindowLabel, app.text);
  if (failed) base::log_line("[quarro] could not reload the Quarro window: " + *failed);
}

std::variant<PageAnswer, ScriptFailure> run_quarro_script(ShellLink& link, std::string script, std::stop_token stop) {
  base::Clock& clock = link.clock();
  auto slot = std::make_shared<AnswerSlot>(clock);
  // Taken before the script is handed over, so the time run_script itself needs counts against the
  // 10 seconds.
  const base::SteadyTime deadline = clock.steady_now() + kScriptAnswerLimit;
  link.windows().run_script(kQuarroWindowLabel, std::move(script), kMaxPageAnswerBytes,
                            [slot](platform::ScriptAnswer answer) { slot->complete(std::move(answer)); });

  const auto answer = slot->wait(deadline, std::move(stop));
  if (!answer) return ScriptFailure{"The Quarro window did not answer."};
  if (const auto* refused = std::get_if<platform::ScriptRefused>(&*answer)) {
    return ScriptFailure{"Could not run a script in the Quarro window: " + refused->reason};
  }
  if (std::holds_alternative<platform::ScriptDropped>(*answer)) {
    return ScriptFailure{"The Quarro window went away before it answered."};
  }
  if (std::holds_alternative<platform::ScriptUnreadable>(*answer)) {
    return ScriptFailure{"The Quarro window answered with something unreadable."};
  }
  // Read here, on the caller's thread: tens of megabytes of JSON never hold the window's.
  const std::string& text = std::get<platform::ScriptValue>(*answer).text;
  // Checked before parsing, whatever run_script did with the same limit: 33,554,432 bytes are
  // still read, one more is refused.
  if (text.size() > kMaxPageAnswerBytes) return ScriptFailure{"The Quarro window answered with something unreadable."};
  // A key given twice does not fail the answer; its pointer goes to the caller in repeated.
  // Nesting beyond the depth limit does fail it.
  auto reading = base::read_json_reporting(text, {.max_depth = kMaxPageAnswerDepth, .refuse_duplicate_keys = false});
  if (!reading.document) return ScriptFailure{"The Quarro window answered with something unreadable."};
  return PageAnswer{std::move(*reading.document), std::move(reading.repeated)};
}

// Asks until the page is ready and is not the page seen before. With "i1" as seen_instance, a
// ready "i1" is still the old page and the loop goes on, while a ready "i2" is returned; without
// seen_instance the first ready page will do. The page is asked at least once even with a limit of
// zero, and since one question can itself take up to kScriptAnswerLimit, the call can last longer
// than limit.
BridgeStatus probe_bridge(ShellLink& link, const std::optional<std::string>& seen_instance,
                          std::chrono::milliseconds limit, std::chrono::milliseconds interval, std::stop_token stop) {
  base::Clock& clock = link.clock();
  const base::SteadyTime start = clock.steady_now();
  base::WakeSignal sleeper(clock);
  for (;;) {
    BridgeStatus status = status_of(link, stop);
    const bool stale = seen_instance && status.instance && *seen_instance == *status.instance;
    if (status.ready && !stale) return status;
    if (clock.steady_now() - start >= limit || stop.stop_requested()) {
      // The status may be a ready one from the old page; clearing the flag keeps the caller from
      // taking it for the new page.
      status.ready = false;
      return status;
    }
    if (sleeper.wait_for(interval, stop) == base::Wake::stopped) {
      status.ready = false;
      return status;
    }
  }
}

BridgeStatus read_bridge_status(const Json& answer) {
  if (answer.is_object() && answer.contains("error")) {
    return BridgeStatus{std::nullopt, std::nullopt, false, PageKind::quarro};
  }
  // The page can move on after status_of looked at its address, so the host it reports itself
  // overrules that. An answer without a host is not held against it.
  if (auto host = text_at(answer, "host"); host && *host != config::kQuarroAppHost) {
    return BridgeStatus{std::nullopt, std::nullopt, false, PageKind::blank};
  }
  // Both flags must be true: a page that answers without the bridge in place is not ready.
  return BridgeStatus{text_at(answer, "orgSlug"), text_at(answer, "instance"),
                      is_true(answer, "bridge") && is_true(answer, "ready"), PageKind::quarro};
}

// Unparsable addresses and those without a web host, such as "about:blank", count as blank.
// Quarro's app over http is other, not quarro, because only https is accepted for it.
PageKind classify_quarro_page(std::string_view address) {
  auto parsed = parse_web_address(address);
  if (!parsed) return PageKind::blank;
  if (parsed->scheme == "https" && is_quarro_app_url(*parsed)) return PageKind::quarro;
  if ((parsed->scheme == "http" || parsed->scheme == "https") && !parsed->host.empty()) return PageKind::other;
  return PageKind::blank;
}

// A page on another site is read as logged out and gets no message, so the remark about the open
// window is added only to the two not_ready cases.
ReadingOutcome not_ready_outcome(const BridgeStatus& status, bool visible) {
  ReadingOutcome outcome;
  switch (status.page) {
    case PageKind::blank:
      outcome.session = Session::not_ready;
      outcome.message = "Quarro's page did not load.";
      break;
    case PageKind::quarro:
      outcome.session = Session::not_ready;
      outcome.message = "Quarro's page is open but has not called its API yet.";
      break;
    case PageKind::other:
      outcome.session = Session::logged_out;
      break;
  }
  if (visible && outcome.message) *outcome.message += " Its window is open, so it was not reloaded.";
  return outcome;
}

// results stays empty: a failed reading reports no jobs, only the message and the organisation if
// it was known.
ReadingOutcome failed_outcome(std::string message, std::optional<std::string> orgSlug) {
  ReadingOutcome outcome;
  outcome.session = Session::error;
  outcome.message = std::move(message);
  outcome.orgSlug = std::move(orgSlug);
  return outcome;
}

}  // namespace pommeray::bridge
