#pragma once
#include <cstdint>
#include <limits>
#include <span>
#include <utility>

// Numbers in a range drawn from a standard random engine whose words are 32 bits wide
// (std::mt19937). The standard fixes each engine's words, but not how its distributions
// map them, and C++ libraries map them differently; this arithmetic is ours, so a seed
// gives the same numbers wherever the game is built.
namespace RandomDraw {
template <class Engine>
constexpr void requireFullWords() {
    static_assert(Engine::min() == 0 && Engine::max() == std::numeric_limits<std::uint32_t>::max(),
                  "RandomDraw takes engines of full 32-bit words");
}

// A whole number in [0, bound), every one equally likely (words beyond the last whole
// multiple of bound are drawn again). 0 when bound is 0.
template <class Engine>
std::uint32_t Below(Engine& engine, std::uint32_t bound) {
    requireFullWords<Engine>();
    if (bound == 0) return 0;
    const std::uint64_t words = std::uint64_t{1} << 32;
    const std::uint64_t limit = words - words % bound;
    for (;;) {
        const std::uint64_t word = engine();
        if (word < limit) return static_cast<std::uint32_t>(word % bound);
    }
}

// A whole number in [min, maxExclusive), every one equally likely; min when the range is empty.
template <class Engine>
int Range(Engine& engine, int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Below(engine, span)));
}

// Puts the items in an order drawn from the engine, every order equally likely.
template <class Engine, class T>
void Shuffle(Engine& engine, std::span<T> items) {
    for (std::size_t n = items.size(); n > 1; --n) {
        const std::size_t k = Below(engine, static_cast<std::uint32_t>(n));
        std::swap(items[k], items[n - 1]);
    }
}

// A fraction in [0, 1], both ends included.
template <class Engine>
double Fraction(Engine& engine) {
    requireFullWords<Engine>();
    return static_cast<double>(engine()) / static_cast<double>(std::numeric_limits<std::uint32_t>::max());
}

// A number in [min, max], both ends included (min when max is not above it).
template <class Engine>
float Between(Engine& engine, float min, float max) {
    if (!(max > min)) return min;
    const double value = min + (static_cast<double>(max) - min) * Fraction(engine);
    return value < max ? static_cast<float>(value) : max;
}
}  // namespace RandomDraw
