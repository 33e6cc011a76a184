#pragma once
#include <chrono>
#include <string>
#include <vector>

// Collects the durations of repeated operations and reports their median, p99 and maximum.
class LatencyStats {
public:
    // Runs op once and records how long it took.
    template <typename Op>
    void time(Op&& op) {
        const auto start = std::chrono::steady_clock::now();
        op();
        samples_.push_back(std::chrono::steady_clock::now() - start);
    }

    // Records a duration measured otherwise (a CPU clock, say).
    void add(std::chrono::steady_clock::duration sample) { samples_.push_back(sample); }

    // "median 1.234 ms, p99 2.345 ms, max 3.456 ms over 1000"
    std::string summary() const;
    // The sample at fraction p (0.5: the median, 1: the maximum) of the sorted samples, in
    // milliseconds; 0 with no samples.
    double percentileMs(double p) const;

private:
    std::vector<std::chrono::steady_clock::duration> samples_;
};
