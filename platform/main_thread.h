#pragma once
#include <functional>

namespace pommeray::platform {

// Runs fn on the GTK main loop. Safe from any thread; never waits.
void post_to_main(std::function<void()> fn);

// Marks the calling thread as the main thread (called once by start-up).
void mark_main_thread();
bool on_main_thread();

}  // namespace pommeray::platform
