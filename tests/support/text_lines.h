// The lines of a program's output, for tests that read what it printed.
#pragma once

#include <string>
#include <vector>

namespace dazizud::testing {

// Splits at "\n"; a final line break adds no empty line.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace dazizud::testing
