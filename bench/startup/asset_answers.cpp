// How long one asset answer takes: the lookup, the Brotli decode and the body handed
// to the webview, for the root page, the largest script of the export and its largest
// file. Prints the median and the 99th percentile over many answers.
//
// asset_answers [--answers 300]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "web/embed/assets.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  double median_ms;
  double p99_ms;
  double max_ms;
  std::size_t bytes;
};

Figures time_answers(const pommeray::web::AssetTable& table, std::string_view path, int answers) {
  std::vector<double> took;
  std::size_t bytes = 0;
  for (int i = -10; i < answers; ++i) {  // the first ten warm the caches
    const auto start = Clock::now();
    auto answer = pommeray::web::lookup(table, path);
    const auto end = Clock::now();
    if (!answer) {
      std::fprintf(stderr, "%.*s: not served\n", static_cast<int>(path.size()), path.data());
      std::exit(1);
    }
    bytes = answer->body.size();
    if (i >= 0) took.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  if (took.empty()) return {0, 0, 0, bytes};
  std::sort(took.begin(), took.end());
  auto at = [&](double q) { return took[std::min(took.size() - 1, static_cast<std::size_t>(q * static_cast<double>(took.size())))]; };
  return {at(0.5), at(0.99), took[took.size() - 1], bytes};
}

}  // namespace

int main(int argc, char** argv) {
  int answers = 300;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == "--answers") answers = std::atoi(argv[i + 1]);

  const auto& table = pommeray::web::embedded_assets();
  const pommeray::web::AssetEntry* largest = nullptr;
  const pommeray::web::AssetEntry* largest_script = nullptr;
  for (const auto& entry : table.entries()) {
    if (!largest || entry.compressed.size() > largest->compressed.size()) largest = &entry;
    const bool script = entry.path.ends_with(".js") && entry.path.starts_with("/_next/");
    if (script && (!largest_script || entry.compressed.size() > largest_script->compressed.size())) largest_script = &entry;
  }
  if (!largest || !largest_script) {
    std::fprintf(stderr, "the table holds no scripts\n");
    return 1;
  }
  std::printf("asset answers, %d each (lookup, decode, body):\n", answers);
  for (std::string_view path : {std::string_view("/"), largest_script->path, largest->path}) {
    const Figures f = time_answers(table, path, answers);
    std::printf("  %-48.*s %8.1f KiB  median %6.3f ms  p99 %6.3f ms  max %6.3f ms\n", static_cast<int>(path.size()),
                path.data(), static_cast<double>(f.bytes) / 1024.0, f.median_ms, f.p99_ms, f.max_ms);
  }
  return 0;
}
