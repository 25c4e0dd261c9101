// How long the window's thread stands still while a page window's page hands back an answer
// of about 22 MB, as a Quarro reading whose GraphQL answers come to that much does: the
// longest gap between the ticks of a 10 ms timer on the main loop, from the moment the script
// is handed over until its answer is in the caller's hands.
//   the value itself:  the script's value is the results, which WebKit rebuilds in this process
//                      and which are then written out as JSON on this thread (how the answer
//                      used to come back)
//   one JSON text:     the page writes the results as JSON text and hands back that one string
//                      (run_script, as the driving scripts do now)
// Usage: pommeray_page_answer_stall [--runs N] [--megabytes M]   (under a display)
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/host_page_windows.h"
#include "platform/main_thread.h"
#include "platform/webview_host.h"

namespace {

using namespace pommeray;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr const char* kLabel = "page";

// Results shaped like a reading's: three paged jobs of loads, each load a node of some fields.
std::string results_script(int megabytes) {
  return "(function () {"
         "  var target = " + std::to_string(megabytes) + " * 1000 * 1000, size = 0, results = [];"
         "  for (var job = 0; job < 3; job++) {"
         "    var edges = [];"
         "    while (size < target * (job + 1) / 3) {"
         "      var n = edges.length;"
         "      var node = {reference: 'L-' + job + '-' + n, status: n % 3 ? 'booked' : 'in_transit',"
         "        pickup: {city: 'Phoenix', state: 'AZ', at: '2026-12-16T07:00:00Z'},"
         "        delivery: {city: 'Albuquerque', state: 'NM', at: '2026-12-17T15:30:00Z'},"
         "        rate: {amount: 1850.5 + n, currency: 'USD'}, driver: {name: 'Dana Reyes', phone: '+16025550142'},"
         "        stops: [{kind: 'pickup', ref: 'P' + n}, {kind: 'drop', ref: 'D' + n}], notes: 'Lumper receipt to follow'};"
         "      edges.push({cursor: 'c' + n, node: node});"
         "      size += JSON.stringify(node).length + 24;"
         "    }"
         "    results.push({id: 'loads-' + job, ok: true, status: 200, pages: 20, truncated: false,"
         "      data: {loads: {edges: edges, pageInfo: {hasNextPage: false, endCursor: null}}}});"
         "  }"
         "  window.__results = {bridge: true, results: results};"
         "  return String(JSON.stringify(window.__results).length);"
         "})()";
}

void pump_until(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

// The longest gap between the ticks of a 10 ms timer while work runs on the main loop.
class GapProbe {
 public:
  GapProbe() : last_(Clock::now()) {
    source_ = g_timeout_add(10, +[](gpointer data) -> gboolean {
      static_cast<GapProbe*>(data)->tick();
      return G_SOURCE_CONTINUE;
    }, this);
  }
  ~GapProbe() { g_source_remove(source_); }
  GapProbe(const GapProbe&) = delete;
  GapProbe& operator=(const GapProbe&) = delete;

  double longest_ms() {
    tick();
    return longest_.count();
  }

 private:
  void tick() {
    const auto now = Clock::now();
    longest_ = std::max(longest_, Ms(now - last_));
    last_ = now;
  }
  guint source_ = 0;
  Clock::time_point last_;
  Ms longest_{0};
};

struct Measured {
  double longest_gap_ms = 0;
  double total_ms = 0;
  std::size_t bytes = 0;
};

// The answer as it used to come back: the value, then its JSON written out on this thread.
Measured the_value_itself(WebKitWebView* view) {
  struct State {
    bool done = false;
    std::size_t bytes = 0;
  } state;
  const auto start = Clock::now();
  GapProbe probe;
  webkit_web_view_evaluate_javascript(
      view, "window.__results", -1, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* s = static_cast<State*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value != nullptr) {
          if (char* json = jsc_value_to_json(value, 0)) {
            s->bytes = std::char_traits<char>::length(json);
            g_free(json);
          }
          g_object_unref(value);
        }
        if (error != nullptr) g_error_free(error);
        s->done = true;
      },
      &state);
  pump_until([&] { return state.done; });
  return {probe.longest_ms(), Ms(Clock::now() - start).count(), state.bytes};
}

// The answer as it comes back now: one string of JSON text, through the page window's runner.
Measured one_json_text(platform::HostPageWindows& windows) {
  std::optional<platform::ScriptAnswer> answer;
  const auto start = Clock::now();
  GapProbe probe;
  windows.run_script(kLabel, "JSON.stringify(window.__results)", std::size_t{32} * 1024 * 1024,
                     [&](platform::ScriptAnswer a) { answer = std::move(a); });
  pump_until([&] { return answer.has_value(); });
  const auto* value = std::get_if<platform::ScriptValue>(&*answer);
  return {probe.longest_ms(), Ms(Clock::now() - start).count(), value != nullptr ? value->text.size() : 0};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void report(const char* name, const std::vector<Measured>& runs) {
  std::vector<double> gaps, totals;
  for (const auto& run : runs) {
    gaps.push_back(run.longest_gap_ms);
    totals.push_back(run.total_ms);
  }
  std::printf("%-18s longest gap of the window's thread: median %7.1f ms, worst %7.1f ms;"
              " answer in hand after %7.1f ms (median), %zu bytes\n",
              name, median(gaps), *std::max_element(gaps.begin(), gaps.end()), median(totals), runs.front().bytes);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  int megabytes = 22;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    else if (flag == "--megabytes") megabytes = std::max(1, std::atoi(argv[i + 1]));
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "page-answer: no display\n");
    return 1;
  }
  platform::mark_main_thread();
  char pattern[] = "/tmp/pommeray-page-answer-XXXXXX";
  const std::filesystem::path folder = ::mkdtemp(pattern);

  platform::HostOptions options;
  options.identifier = "com.pommeray.desktop.dev";
  options.website_data_dir = (folder / "main-webview").string();
  options.hardware_rendering = false;
  platform::WebviewHost host(nullptr, options, [](std::string_view) { return std::optional<platform::AssetAnswer>(); },
                             platform::HostScripts{});
  platform::HostPageWindows windows(host);

  platform::PageWindowSpec spec;
  spec.label = kLabel;
  spec.url = "about:blank";
  spec.title = "page answer";
  spec.width = 800;
  spec.height = 600;
  spec.data_dir = (folder / "page-webview").string();
  spec.allow_navigation = [](std::string_view) { return true; };
  if (auto failed = windows.create(spec)) {
    std::fprintf(stderr, "page-answer: %s\n", failed->c_str());
    return 1;
  }
  WebKitWebView* view = platform::page_window_view(host.window(kLabel));
  pump_until([&] { return !webkit_web_view_is_loading(view); });

  std::optional<platform::ScriptAnswer> built;
  windows.run_script(kLabel, results_script(megabytes), 64, [&](platform::ScriptAnswer a) { built = std::move(a); });
  pump_until([&] { return built.has_value(); });
  const auto* size = std::get_if<platform::ScriptValue>(&*built);
  if (size == nullptr) {
    std::fprintf(stderr, "page-answer: the page could not build its results\n");
    return 1;
  }
  std::printf("an answer of %s bytes of JSON, %d runs each\n", size->text.c_str(), runs);

  std::vector<Measured> before, after;
  for (int run = 0; run < runs; ++run) {
    before.push_back(the_value_itself(view));
    after.push_back(one_json_text(windows));
  }
  report("the value itself", before);
  report("one JSON text", after);

  (void)windows.destroy(kLabel);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
