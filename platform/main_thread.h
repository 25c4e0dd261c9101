#pragma once
#include <functional>

namespace pommeray::platform {

class AppHandle;

// Runs fn on the GTK main loop. Safe from any thread; never waits.
void post_to_main(std::function<void()> fn);

// Marks the calling thread as the main thread, whose loop runs from now on (called once by
// start-up; tests call it again for a fresh start).
void mark_main_thread();
bool on_main_thread();

// The main loop has ended: what is posted to it no longer runs, and whoever waits for the main
// thread stops waiting. Main thread.
void end_main_loop();

// Runs fn through app's main thread and waits until it has run. False, and fn never runs,
// when the main loop ends first (or had ended), or when fn threw. Not from the main thread.
bool run_on_main_and_wait(AppHandle& app, std::function<void()> fn);

}  // namespace pommeray::platform
