/*
 * Builds the application state, ends its loops and moves values in and out of its guarded members.
 * Both the destructor and stop_loops ask every listed loop to stop before joining the first, so
 * the waits overlap instead of adding up.
 */
#include "app/state.h"

#include <array>
#include <thread>
#include <utility>

namespace pommeray::app {

// The one clock is shared by the alerts, watcher, queue and Quarro states and kept by reference,
// so it must outlive this object.
AppState::AppState(platform::HttpClient http_client, base::Clock& clock_)
    : http(std::move(http_client)),
      alerts(clock_),
      watcher(scan::new_watcher_state(clock_)),
      queue(scan::new_queue_state(clock_)),
      quarro(clock_),
      clock(clock_) {}

namespace {

// A new loop must be added here and the array size raised, or stop_loops would call done without
// waiting for it.
std::array<std::jthread*, 5> loops_of(AppState& state) {
  // The watcher saves into the queue, which is declared after it and so goes first.
  return {&state.watcher.loop, &state.scan_uploader, &state.alerts_loop, &state.quarro_loop, &state.lock.timer};
}

void join_loops(AppState& state) {
  for (auto* loop : loops_of(state)) {
    // A loop that was never started, or that stop_loops has already joined, is not joinable, and
    // join() would throw on it.
    if (loop->joinable()) loop->join();
  }
}

}  // namespace

AppState::~AppState() {
  for (auto* loop : loops_of(*this)) loop->request_stop();
  join_loops(*this);
}

void stop_loops(AppState& state, std::function<void()> done) {
  // request_stop does nothing on an empty jthread, so this flag is what holds back a loop that has
  // not started yet.
  state.loops_stopping.store(true);
  for (auto* loop : loops_of(state)) loop->request_stop();
  // Joining on the caller's thread would block it until the slowest loop ended.
  std::thread([&state, done = std::move(done)] {
    join_loops(state);
    done();
  }).detach();
}

namespace {

template <class G>
std::optional<std::string> read_text(const G& member) {
  // The outer optional is empty when the lock is broken, the inner one when no value is stored;
  // callers get none for both and can't tell them apart.
  auto value = member.read();
  return value ? std::move(*value) : std::nullopt;
}

}  // namespace

std::optional<std::string> get_server_url(const AppState& state) { return read_text(state.server_url); }
void set_server_url(AppState& state, std::optional<std::string> value) { state.server_url.write(std::move(value)); }

std::optional<std::string> get_access_token(const AppState& state) { return read_text(state.access_token); }
void set_access_token(AppState& state, std::optional<std::string> value) { state.access_token.write(std::move(value)); }

std::optional<std::string> get_refresh_token(const AppState& state) { return read_text(state.refresh_token); }
void set_refresh_token(AppState& state, std::optional<std::string> value) { state.refresh_token.write(std::move(value)); }

Settings get_settings(const AppState& state) { return state.settings.read_or(Settings{}); }
void set_settings(AppState& state, Settings value) { state.settings.write(std::move(value)); }

void set_pending_route(AppState& state, std::string route) { state.pending_route.write(std::move(route)); }

std::optional<std::string> take_pending_route(AppState& state) {
  // Reading and clearing happen under one lock, so two callers can't both receive the same route.
  auto taken = state.pending_route.with([](std::optional<std::string>& route) noexcept {
    return std::exchange(route, std::nullopt);
  });
  return taken ? std::move(*taken) : std::nullopt;
}

double get_zoom(const AppState& state) { return state.zoom.read_or(1.0); }
void set_zoom(AppState& state, double value) { state.zoom.write(value); }

}  // namespace pommeray::app
