#pragma once
#include <cstdint>
#include <initializer_list>
#include <random>
#include <span>

// The engine's one random source, seeded from the command line (--seed) for repeatable runs.
class Random {
public:
    static int Range(int min, int maxExclusive);  // min when the range is empty
    static float Range(float min, float maxInclusive);
    static float value();  // in [0, 1]
    static void InitState(std::uint32_t seed);
};

// A random source of its own, seeded with a list of numbers through std::seed_seq, whose
// mixing the standard fixes as it does the engine's words: the same numbers give the same
// draws wherever the game is built, whatever else has drawn before.
class SeededRandom {
public:
    explicit SeededRandom(std::initializer_list<std::uint32_t> seeds);
    int Range(int min, int maxExclusive);  // min when the range is empty
    void Shuffle(std::span<int> items);

private:
    std::mt19937 engine_;
};
