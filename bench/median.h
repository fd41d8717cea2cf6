// The median of a benchmark's repeated measurements: the figure its goals are
// judged by, which one busy moment of the shared machine cannot move.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace benchstats {

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace benchstats
