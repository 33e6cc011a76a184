#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

// The game's counters (the coin balance, the scores) stop at the limits of their 32 bits
// instead of wrapping, so a pickup never turns a large stored balance negative.
class SaturatingCount {
public:
    SaturatingCount() = delete;

    static constexpr std::int32_t Add(std::int32_t count, std::int32_t amount) {
        return Within(std::int64_t{count} + amount);
    }
    // A whole number of units (toward zero) from a distance, within the 32 bits.
    static constexpr std::int32_t Of(double units) {
        return static_cast<std::int32_t>(std::clamp(units, double{kMin}, double{kMax}));
    }

private:
    static constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    static constexpr std::int32_t Within(std::int64_t value) {
        return static_cast<std::int32_t>(std::clamp(value, kMin, kMax));
    }
};
