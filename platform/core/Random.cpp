/*
 * Draws from the running engine's one generator, so each caller shares a sequence that InitState
 * restarts.
 */
#include "platform/core/Random.h"

#include "platform/core/Engine.h"
#include "platform/system/RandomDraw.h"

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The subtraction is done in 64 bits because the full int range, 4294967295 wide, would
    // overflow int.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min +
                            static_cast<std::int64_t>(RandomDraw::Below(Engine::current().random(), span)));
}

float Random::Range(float min, float maxInclusive) {
    return RandomDraw::Between(Engine::current().random(), min, maxInclusive);
}

float Random::value() {
    return Range(0.f, 1.f);
}

void Random::InitState(std::uint32_t seed) {
    Engine::current().random().seed(seed);
}
