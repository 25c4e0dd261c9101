#include "platform/main_thread.h"

#include <glib.h>

#include <cstdio>
#include <exception>
#include <thread>

#include "base/log.h"

namespace pommeray::platform {
namespace {

std::thread::id g_main_thread;

gboolean run_posted(gpointer data) {
  auto* fn = static_cast<std::function<void()>*>(data);
  try {
    (*fn)();
  } catch (const std::exception& e) {
    base::log_line(std::string("[window] work posted to the main thread failed: ") + e.what());
  } catch (...) {
    base::log_line("[window] work posted to the main thread failed");
  }
  return G_SOURCE_REMOVE;
}

void free_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void post_to_main(std::function<void()> fn) {
  auto* boxed = new std::function<void()>(std::move(fn));
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_posted, boxed, free_posted);
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

void mark_main_thread() { g_main_thread = std::this_thread::get_id(); }

bool on_main_thread() { return std::this_thread::get_id() == g_main_thread; }

}  // namespace pommeray::platform
