/*
 * Simulates and draws short-lived particles in the object's local space. Emit adds them at the
 * origin, Update ages, moves and removes them, and Draw works out size and colour from age alone,
 * changing no state.
 */
#include "platform/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Time.h"
#include "platform/system/RandomDraw.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UICanvas.h"

namespace {
// Systems are seeded 1, 2, 3 and so on in order of construction, so the same order of creation and
// emission repeats the same effects.
std::uint32_t nextSeed() {
    static std::uint32_t seed = 1;
    return seed++;
}
}  // namespace

ParticleSystem::ParticleSystem() : Component(Kind::Particles), random_(nextSeed()) {}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        // Angle first, then speed: swapping the two draws would change every burst for a given
        // seed. At the default speed of 240 a particle starts with 120 to 240.
        const float a = RandomDraw::Between(random_, 0.f, 2 * std::numbers::pi_v<float>);
        const float v = speed * RandomDraw::Between(random_, 0.5f, 1.f);
        particles_.push_back({{}, {std::cos(a) * v, std::sin(a) * v}, 0});
    }
}

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so gravity already acts on a particle's first step.
        p.velocity.y -= gravity * dt;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
    }
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
}

void ParticleSystem::Draw(UICanvas& canvas, const UIBasis& basis) const {
    for (const Particle& p : particles_) {
        // A lifetime of 0 or less counts as the end of life, which also avoids dividing by 0.
        const float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.f, 1.f) : 1.f;
        // Half the side, as the quad is centred on the particle: from 24 to 0, at t = 0.5 the side
        // is 12 and half is 6.
        const float half = (startSize + (endSize - startSize) * t) * 0.5f;
        if (half <= 0) continue;
        const UIQuad quad = basis.Map(
            UIRect{p.position.x - half, p.position.y - half, p.position.x + half, p.position.y + half});
        const Color tint = Color::Lerp(startColor, endColor, t);
        if (spriteName.empty())
            canvas.FillQuad(quad, tint);
        else
            canvas.DrawSprite(UIAtlas::Default(), spriteName, quad, {0, 0, 1, 1}, tint);
    }
}
