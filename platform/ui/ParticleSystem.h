#pragma once
#include <random>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UIGeometry.h"

class UICanvas;

// A burst of particles thrown out from the object's position when it is enabled (an
// effect template carries one): each flies off in a random direction, falls with gravity,
// shrinks and fades over its lifetime, on game time. The renderer's sorting layer decides
// where the particles draw: on the layer "foreground" above every widget, on any other
// layer below them; within a layer by sorting order.
class ParticleSystem : public Component {
public:
    static constexpr const char* kForegroundLayer = "foreground";

    struct Renderer {
        std::string sortingLayerName = "Default";
        int sortingOrder = 0;
    };
    struct Particle {
        Vector2 position;  // local units of the object
        Vector2 velocity;
        float age = 0;
    };

    std::string spriteName;  // empty: squares of the colour
    int burstCount = 12;
    float lifetime = 0.6f;  // seconds
    float speed = 240;      // local units a second; each particle gets 50 to 100 % of it
    float gravity = 0;      // downward pull, local units a second squared
    float startSize = 24;
    float endSize = 0;
    Color startColor{};
    Color endColor{1, 1, 1, 0};
    bool playOnEnable = true;

    ParticleSystem();

    Renderer& renderer() { return renderer_; }
    const Renderer& renderer() const { return renderer_; }

    void Play() { Emit(burstCount); }
    void Emit(int count);
    void Clear() { particles_.clear(); }
    const std::vector<Particle>& particles() const { return particles_; }

    void OnEnable() override;
    void Update() override;
    void Draw(UICanvas& canvas, const UIBasis& basis) const;

private:
    Renderer renderer_;
    std::vector<Particle> particles_;
    // Its own random source, so effects never shift the game's random sequence.
    std::mt19937 random_;
};
