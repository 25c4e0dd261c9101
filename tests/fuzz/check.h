#pragma once
// What every fuzz target shares: the input as text, and a rule check that stops the run with
// a crash libFuzzer saves as a reproducer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace pommeray::fuzz {

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Whether a key the reader reported as given twice is gone from the document because a later
// copy of a key above it took its place.
inline bool replaced_from_above(const std::string& pointer, const std::vector<std::string>& repeated) {
  for (const auto& above : repeated) {
    if (pointer.starts_with(above + "/")) return true;
  }
  return false;
}

// Where the sanitizers report; the fuzz runs discard the readers' own log lines on stderr.
extern "C" void __sanitizer_report_error_summary(const char* error_summary);

[[noreturn]] inline void rule_broken(const char* rule, const char* file, int line) {
  std::string what = std::string("rule broken: ") + rule + " (" + file + ":" + std::to_string(line) + ")";
  __sanitizer_report_error_summary(what.c_str());
  std::abort();
}

}  // namespace pommeray::fuzz

#define FUZZ_CHECK(rule) ((rule) ? static_cast<void>(0) : ::pommeray::fuzz::rule_broken(#rule, __FILE__, __LINE__))
