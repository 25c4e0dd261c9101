/*
 * Hands work from any thread to GLib's default main context, and lets a caller block until its
 * work has run there. post_to_main boxes a function in a one-shot source, while
 * run_on_main_and_wait shares a small record between caller and posted closure and sleeps on a
 * condition variable. One mutex guards those records and the loop-ended flag, so end_main_loop can
 * release each waiter whose work will not run.
 */
#include "platform/main_thread.h"

#include <glib.h>

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "base/log.h"
#include "platform/app_handle.h"

namespace pommeray::platform {
namespace {

std::thread::id g_main_thread;

// Who waits for the main thread, and whether its loop still runs.
std::mutex g_waits_mutex;
std::condition_variable g_waits_changed;
bool g_loop_ended = false;

gboolean run_posted(gpointer data) {
  auto* fn = static_cast<std::function<void()>*>(data);
  // GLib's dispatcher is C code, so an exception must not travel through it.
  try {
    (*fn)();
  } catch (const std::exception& e) {
    base::log_line(std::string("[window] work posted to the main thread failed: ") + e.what());
  } catch (...) {
    base::log_line("[window] work posted to the main thread failed");
  }
  return G_SOURCE_REMOVE;
}

// GLib calls this when the source is destroyed, whether or not the function ran, so the box is
// freed exactly once.
void free_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void post_to_main(std::function<void()> fn) {
  auto* boxed = new std::function<void()>(std::move(fn));
  GSource* source = g_idle_source_new();
  // An idle source starts at a lower priority, where busier sources could hold it back.
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_posted, boxed, free_posted);
  g_source_attach(source, nullptr);
  // The context holds its own reference after attaching.
  g_source_unref(source);
}

void mark_main_thread() {
  g_main_thread = std::this_thread::get_id();
  std::lock_guard lock(g_waits_mutex);
  g_loop_ended = false;
}

bool on_main_thread() { return std::this_thread::get_id() == g_main_thread; }

void end_main_loop() {
  {
    // Changing the flag under the mutex keeps a waiter from missing it between testing its
    // condition and going to sleep.
    std::lock_guard lock(g_waits_mutex);
    g_loop_ended = true;
  }
  g_waits_changed.notify_all();
}

bool run_on_main_and_wait(AppHandle& app, std::function<void()> fn) {
  struct Call {
    std::function<void()> fn;
    bool ran = false, done = false, abandoned = false;
  };
  // Shared ownership keeps the record alive for a closure that is dispatched after its caller has
  // returned.
  auto call = std::make_shared<Call>();
  call->fn = std::move(fn);
  {
    std::lock_guard lock(g_waits_mutex);
    if (g_loop_ended) return false;
  }
  app.post_to_main([call] {
    {
      std::lock_guard lock(g_waits_mutex);
      if (call->abandoned) return;  // its caller is gone, and so is what fn refers to
    }
    bool ran = false;
    try {
      call->fn();
      ran = true;
    } catch (const std::exception& e) {
      base::log_line(std::string("[window] work posted to the main thread failed: ") + e.what());
    } catch (...) {
      base::log_line("[window] work posted to the main thread failed");
    }
    {
      std::lock_guard lock(g_waits_mutex);
      call->ran = ran;
      call->done = true;
    }
    g_waits_changed.notify_all();
  });
  std::unique_lock lock(g_waits_mutex);
  g_waits_changed.wait(lock, [&] { return call->done || g_loop_ended; });
  // Set under the mutex the closure takes first, so work that has not started yet sees it and
  // leaves fn alone.
  if (!call->done) call->abandoned = true;
  // False when fn threw as well as when the loop ended first.
  return call->ran;
}

}  // namespace pommeray::platform
