// The figures the whole-run benchmarks print from their samples.
#pragma once

#include <algorithm>
#include <vector>

namespace dazizud::bench {

// The middle sample (the upper one of the two middles for an even count).
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

inline double Minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

}  // namespace dazizud::bench
