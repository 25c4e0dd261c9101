#pragma once
// Runs the default main loop until standard input closes: how a helper process learns that
// whoever started it no longer needs it.
#include <glib.h>

#include <iostream>
#include <string>
#include <thread>

inline void run_until_input_ends() {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::thread input([loop] {
    for (std::string line; std::getline(std::cin, line);) {
    }
    g_main_loop_quit(loop);
  });
  g_main_loop_run(loop);
  input.join();
  g_main_loop_unref(loop);
}
