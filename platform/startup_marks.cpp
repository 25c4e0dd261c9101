/*
 * Logs benchmark marks behind an atomic switch that starts off; a mark made before it is enabled
 * is dropped, not kept for later.
 */
#include "platform/startup_marks.h"

#include <glib.h>

#include <atomic>
#include <string>

#include "base/log.h"

namespace pommeray::platform {
namespace {

std::atomic<bool> enabled{false};

}  // namespace

void enable_startup_marks() { enabled.store(true); }

bool startup_marks_enabled() { return enabled.load(); }

void startup_mark(std::string_view what) {
  if (!enabled.load()) return;
  base::log_line("[bench] " + std::string(what) + " at " + std::to_string(g_get_monotonic_time()));
}

}  // namespace pommeray::platform
