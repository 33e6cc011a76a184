/*
 * Draws numbers in two ways over the same RandomDraw helpers: from the running engine's shared
 * generator, or from a generator each SeededRandom owns. Draws on one do not move the other.
 */
#include "platform/core/Random.h"

#include "platform/core/Engine.h"
#include "platform/system/RandomDraw.h"

int Random::Range(int min, int maxExclusive) {
    return RandomDraw::Range(Engine::current().random(), min, maxExclusive);
}

float Random::Range(float min, float maxInclusive) {
    return RandomDraw::Between(Engine::current().random(), min, maxInclusive);
}

// The float arguments choose the float overload; integers would choose the one that excludes its
// maximum.
float Random::value() {
    return Range(0.f, 1.f);
}

void Random::InitState(std::uint32_t seed) {
    Engine::current().random().seed(seed);
}

SeededRandom::SeededRandom(std::initializer_list<std::uint32_t> seeds) {
    std::seed_seq sequence(seeds);
    engine_.seed(sequence);
}

int SeededRandom::Range(int min, int maxExclusive) {
    return RandomDraw::Range(engine_, min, maxExclusive);
}

void SeededRandom::Shuffle(std::span<int> items) {
    RandomDraw::Shuffle(engine_, items);
}
