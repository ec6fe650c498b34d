#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace bench {

// Nanoseconds on the machine's monotonic clock, the one time base that the benchmark, the
// programs' interposer and the X server's events share.
std::int64_t monotonicNow();

// Median and 99th percentile of a set of samples (nearest-rank: the smallest sample that at
// least that share of the samples does not exceed). Empty sets give nothing.
struct Summary {
    std::size_t count = 0;
    double median = 0;
    double p99 = 0;
    double max = 0;
};
std::optional<Summary> summarize(std::vector<double> samples);

}  // namespace bench
