#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

// An axis-aligned box in the object's local space (centre and size, scaled by the
// object's world scale). Switching it on while it already overlaps another collider
// gives the enter events in that frame.
class BoxCollider final : public Component {
public:
    BoxCollider() : Component(Kind::Collider) {}

    Vector3 size = Vector3::one();
    Vector3 center{};
    bool isTrigger = false;

    struct Bounds {
        float minX, minY, maxX, maxY;
        bool Overlaps(const Bounds& o) const {
            return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
        }
    };
    Bounds worldBounds() const;
    bool hasBody() const;  // a Rigidbody on this object or an ancestor

    // Both at once, in one walk up the parents (the contacts' per-frame look at every box).
    struct Placement {
        Bounds bounds;
        bool body;
    };
    Placement placement() const;

    void OnEnable() override;
    void OnDisable() override;
};

// Marks an object that moves by itself (the drone, a clearing zone): contacts are looked
// for between colliders of which at least one belongs to a body.
class Rigidbody final : public Component {
public:
    Rigidbody() : Component(Kind::Body) {}
};
