#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace bench {

inline double median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The value below which the given share of the values lie (nearest rank).
inline double quantile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const size_t last = values.size() - 1;
  return values[static_cast<size_t>(share * static_cast<double>(last) + 0.5)];
}

// One line of a report of two programs measured side by side in rounds: the median of each, and
// the median of their ratios within the rounds (the middle half of those in brackets), which is
// free of the drift between rounds that a ratio of the two medians takes in; with a target for
// the ratio, whether it is met.
inline void printPairedFigure(const char* name, const char* unit, const std::vector<double>& a,
                              const std::vector<double>& b, double target) {
  std::vector<double> paired;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (b[i] > 0)
      paired.push_back(a[i] / b[i]);
  }
  std::printf("  %-34s %10.2f %10.2f %-3s", name, median(a), median(b), unit);
  if (median(b) > 0 && !paired.empty()) {
    const double ratio = median(paired);
    std::printf("  %.2fx [%.2f..%.2f]", ratio, quantile(paired, 0.25), quantile(paired, 0.75));
    if (target > 0)
      std::printf("  target <= %.2fx: %s", target, ratio <= target ? "met" : "NOT MET");
  }
  std::printf("\n");
}

}  // namespace bench
