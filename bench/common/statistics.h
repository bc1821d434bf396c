#pragma once

#include <algorithm>
#include <cstddef>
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

}  // namespace bench
