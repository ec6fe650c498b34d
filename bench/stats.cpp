/*
 * Gives the shared time base and reduces a set of samples to a count, a nearest-rank median and
 * p99, and a maximum.
 */
#include "bench/stats.h"

#include <time.h>

#include <algorithm>
#include <cmath>

namespace bench {

std::int64_t monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Takes the samples by value, so the sort does not reorder the caller's vector.
std::optional<Summary> summarize(std::vector<double> samples)
{
    if (samples.empty())
        return std::nullopt;
    std::sort(samples.begin(), samples.end());
    const auto rank = [&](double share) {
        // For 10 samples, 0.5 gives rank 5 and 0.99 gives rank ceil(9.9) = 10, the largest. The
        // clamp keeps the rank between 1 and the sample count before the index is made 0-based.
        const auto index = static_cast<std::size_t>(std::ceil(share * static_cast<double>(samples.size())));
        return samples[std::clamp<std::size_t>(index, 1, samples.size()) - 1];
    };
    return Summary{samples.size(), rank(0.5), rank(0.99), samples.back()};
}

}  // namespace bench
