#pragma once
#include <cstdint>

// The engine's one random source, seeded from the command line (--seed) for repeatable runs.
class Random {
public:
    static int Range(int min, int maxExclusive);  // min when the range is empty
    static float Range(float min, float maxInclusive);
    static float value();  // in [0, 1]
    static void InitState(std::uint32_t seed);
};
