#include <cstdio>
#include <cstdlib>

#include "app/run_app.h"
#include "base/memory.h"
#include "base/real_time.h"

int main(int argc, char** argv) {
  pommeray::base::keep_threads_off_real_time();
  pommeray::base::give_large_blocks_back();
#ifndef POMMERAY_TEST_HOOKS
  // Any WebKitGTK program opens an unauthenticated remote inspector when these are set.
  unsetenv("WEBKIT_INSPECTOR_SERVER");
  unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
#endif
  int status = pommeray::app::run_app(argc, argv);
  // Tasks on the pools may still be running: end here rather than run static destructors
  // under them.
  std::fflush(nullptr);
  std::_Exit(status);
}
