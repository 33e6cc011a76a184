#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/UIGeometry.h"

class Engine;
class UICanvas;

// Outlines every enabled collider on an active object over the UI, in a colour chosen by
// its object's tag, so a player sees what touches what. A collider whose tag has no colour
// of its own is coloured by what it is: one that belongs to a body (the drone, a clearing
// zone) by whether it is solid or a trigger, any other in otherColor. A collision's partner (the
// obstacle a body hit) stays outlined, pinned where it was hit, while the body's own
// collider stays off: after a crash the obstacle remains visible until the next run.
class HitboxOverlay {
public:
    bool visible = false;
    std::map<std::string, Color, std::less<>> tagColors;
    Color solidBodyColor{1, 1, 1, 0.8f};
    Color triggerBodyColor{1, 1, 1, 0.8f};
    Color otherColor{1, 1, 1, 0.8f};

    // Tells the overlay about a collision; the engine's contact system reports each one.
    void NoteCollision(const BoxCollider& a, const BoxCollider& b);
    void Draw(UICanvas& canvas, const Engine& engine);

    // The boxes drawn now, in layout units, with their colours.
    struct Box {
        UIRect rect;
        Color color;
    };
    std::vector<Box> Boxes(const Engine& engine);

private:
    struct Pin {
        BoxCollider::Bounds bounds;  // world units, where the partner was hit
        Color color;
        Ref<const BoxCollider> body;  // the pin goes once this collider is on again
    };
    Color ColorOf(const BoxCollider& collider) const;
    std::vector<Pin> pins_;
};
