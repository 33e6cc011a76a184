/*
 * Outlines the active colliders over the game, each in a colour chosen by tag or by role.
 * NoteCollision pins the partner's box as it stood at a hit, and Boxes adds that pin to the live
 * boxes for as long as the body that hit it is switched off. Draw paints the list it gets from
 * Boxes.
 */
#include "platform/hitbox/HitboxOverlay.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIRoot.h"

namespace {
constexpr float kLine = 3;  // outline width, layout units

// World bounds in the layout units of the first UI root.
UIRect toLayout(const BoxCollider::Bounds& b) {
    // Needs at least one UI root; Boxes returns early when there is none.
    const Transform& root = UIRoot::all().front()->transform();
    const Vector3 lo = root.InverseTransformPoint({b.minX, b.minY, 0});
    const Vector3 hi = root.InverseTransformPoint({b.maxX, b.maxY, 0});
    // The corners are sorted again because the root's transform may swap them, as a negative scale
    // does.
    return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
}

// An inactive object ends the walk there, so nothing below it is collected; a disabled collider is
// skipped alone.
void collect(const GameObject& object, std::vector<const BoxCollider*>& out) {
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components())
        if (auto* box = dynamic_cast<const BoxCollider*>(c.get()); box && box->enabled()) out.push_back(box);
    for (size_t i = 0; i < object.childCount(); ++i) collect(*object.child(i), out);
}

// The four strips lie inside the rectangle's edges: for one from 0 to 100, the strip at yMax
// covers 97 to 100.
void outline(UICanvas& canvas, const UIRect& r, Color color) {
    auto fill = [&](float x0, float y0, float x1, float y1) {
        canvas.FillQuad({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, color);
    };
    fill(r.xMin, r.yMin, r.xMax, r.yMin + kLine);
    fill(r.xMin, r.yMax - kLine, r.xMax, r.yMax);
    fill(r.xMin, r.yMin, r.xMin + kLine, r.yMax);
    fill(r.xMax - kLine, r.yMin, r.xMax, r.yMax);
}
}  // namespace

// A tag's colour wins over the rest, then a collider without a body takes otherColor, and only one
// with a body is split by isTrigger.
Color HitboxOverlay::ColorOf(const BoxCollider& collider) const {
    if (auto it = tagColors.find(collider.gameObject().tag()); it != tagColors.end()) return it->second;
    if (!collider.hasBody()) return otherColor;
    return collider.isTrigger ? triggerBodyColor : solidBodyColor;
}

void HitboxOverlay::NoteCollision(const BoxCollider& a, const BoxCollider& b) {
    const bool aBody = a.hasBody();
    // Goes on only when exactly one of the two has a body, so the order of the arguments does not
    // matter.
    if (aBody == b.hasBody()) return;
    const BoxCollider& body = aBody ? a : b;
    const BoxCollider& partner = aBody ? b : a;
    // Just the latest such collision stays pinned. Its bounds and colour are stored now, so the
    // box can still be drawn after the partner moves or is gone.
    pins_.clear();
    pins_.push_back({partner.worldBounds(), ColorOf(partner), &body});
}

std::vector<HitboxOverlay::Box> HitboxOverlay::Boxes(const Engine& engine) {
    std::vector<Box> boxes;
    if (UIRoot::all().empty()) return boxes;
    std::vector<const BoxCollider*> colliders;
    for (const auto& root : engine.roots()) collect(*root, colliders);
    for (const BoxCollider* c : colliders) boxes.push_back({toLayout(c->worldBounds()), ColorOf(*c)});
    // Drops a pin once its body is destroyed or is enabled and active again. A pin whose body is
    // still active at the next call therefore goes without being listed.
    std::erase_if(pins_, [](const Pin& p) {
        const BoxCollider* body = p.body.get();
        return !body || (body->enabled() && body->gameObject().activeInHierarchy());
    });
    for (const Pin& p : pins_) boxes.push_back({toLayout(p.bounds), p.color});
    return boxes;
}

void HitboxOverlay::Draw(UICanvas& canvas, const Engine& engine) {
    // While hidden, Boxes is not called from here, so pins wait unpruned until the overlay shows
    // again.
    if (!visible) return;
    for (const Box& box : Boxes(engine)) outline(canvas, box.rect, box.color);
}
