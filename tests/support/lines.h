#pragma once
// A text cut into its lines, as tests compare what was logged.
#include <sstream>
#include <string>
#include <vector>

namespace pommeray::testing {

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace pommeray::testing
