#pragma once
// Tests on a real display: whether there is one, and the main loop run until something holds.
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <thread>

namespace pommeray::platform::testing_support {

inline bool display_ready() {
  static const bool ready = gtk_init_check(nullptr, nullptr);
  return ready;
}

// Runs this thread's main context until done() holds or the time is up; returns done(). The
// limit only ends a failing test.
inline bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

}  // namespace pommeray::platform::testing_support
