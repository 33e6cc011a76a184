#include "platform/core/Random.h"

#include <random>

#include "platform/core/Engine.h"

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Engine::current().random());
}

float Random::Range(float min, float maxInclusive) {
    if (maxInclusive <= min) return min;
    return std::uniform_real_distribution<float>(
        min, std::nextafter(maxInclusive, maxInclusive + 1))(Engine::current().random());
}

float Random::value() {
    return Range(0.f, 1.f);
}

void Random::InitState(std::uint32_t seed) {
    Engine::current().random().seed(seed);
}
