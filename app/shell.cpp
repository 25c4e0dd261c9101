#include "app/shell.h"

namespace pommeray::app {
namespace {

void reset() {
  shell() = Shell{};
  auto& flags = shell_flags();
  flags.quitting = false;
  flags.quarroItemShown = false;
  flags.badgeShown = false;
}

}  // namespace

Shell& shell() {
  // Never destroyed: tasks may still refer to it while the process ends.
  static auto* parts = new Shell;
  return *parts;
}

ShellFlags& shell_flags() {
  static auto* flags = new ShellFlags;
  return *flags;
}

ScopedShell::ScopedShell() { reset(); }
ScopedShell::~ScopedShell() { reset(); }

}  // namespace pommeray::app
