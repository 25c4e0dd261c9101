#pragma once
// Start-up marks for the start-up benchmark: "[bench] {what} at {µs}" on the monotonic clock
// (CLOCK_MONOTONIC, as the benchmark's own clock). Silent unless enabled, which only test
// builds do.
#include <string_view>

namespace pommeray::platform {

void enable_startup_marks();
bool startup_marks_enabled();
void startup_mark(std::string_view what);

}  // namespace pommeray::platform
