#include "bench/LatencyStats.h"

#include <algorithm>
#include <cstdio>

namespace {
double ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
}  // namespace

std::string LatencyStats::summary() const {
    if (samples_.empty()) return "no samples";
    auto sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // The sample at the given fraction of the sorted list.
    const auto rank = [&](double p) {
        return sorted[static_cast<size_t>(p * static_cast<double>(sorted.size() - 1))];
    };
    char text[128];
    std::snprintf(text, sizeof text, "median %.3f ms, p99 %.3f ms, max %.3f ms over %zu", ms(rank(0.5)),
                  ms(rank(0.99)), ms(sorted.back()), sorted.size());
    return text;
}
