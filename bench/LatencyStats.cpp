/*
 * Sorts a copy of the samples for each percentile, so the recorded order stays untouched and one
 * summary sorts three times.
 */
#include "bench/LatencyStats.h"

#include <algorithm>
#include <cstdio>

double LatencyStats::percentileMs(double p) const {
    if (samples_.empty()) return 0;
    auto sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // The index rounds down: with 1000 samples, 0.99 * 999 = 989.01 picks index 989.
    const auto sample = sorted[static_cast<size_t>(p * static_cast<double>(sorted.size() - 1))];
    return std::chrono::duration<double, std::milli>(sample).count();
}

std::string LatencyStats::summary() const {
    if (samples_.empty()) return "no samples";
    char text[128];
    std::snprintf(text, sizeof text, "median %.3f ms, p99 %.3f ms, max %.3f ms over %zu", percentileMs(0.5),
                  percentileMs(0.99), percentileMs(1), samples_.size());
    return text;
}
