#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {
bool holdsBody(const GameObject& o) {
    for (const auto& c : o.components())
        if (c->kind() == Component::Kind::Body) return true;
    return false;
}
}  // namespace

BoxCollider::Bounds BoxCollider::worldBounds() const {
    return placement().bounds;
}

bool BoxCollider::hasBody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (holdsBody(*o)) return true;
    return false;
}

// The same arithmetic as Transform::TransformPoint and Transform::lossyScale, in one walk,
// so the bounds are the same to the bit: the centre goes up through each transform in
// turn, and the scales multiply from the root down.
BoxCollider::Placement BoxCollider::placement() const {
    constexpr size_t kNoted = 32;  // the scales of deeper chains are taken from the transform
    const Transform* chain[kNoted];
    size_t depth = 0;
    Vector3 c = center;
    bool body = false;
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        const Transform& t = o->transform();
        const Quaternion q = t.localRotation();
        const Vector3 scaled = Vector3::Scale(t.localScale(), c);
        // A rotation with no vector part turns a vector into itself (most objects are not
        // turned): no call for those.
        c = t.drawnLocalPosition() + (q.x == 0 && q.y == 0 && q.z == 0 ? scaled : q * scaled);
        body = body || holdsBody(*o);
        if (depth < kNoted) chain[depth] = &t;
        ++depth;
    }
    Vector3 s;
    if (depth > kNoted) {
        s = transform().lossyScale();
    } else {
        s = chain[depth - 1]->localScale();
        for (size_t i = depth - 1; i-- > 0;) s = Vector3::Scale(s, chain[i]->localScale());
    }
    const float hx = std::fabs(s.x * size.x) * 0.5f;
    const float hy = std::fabs(s.y * size.y) * 0.5f;
    return {{c.x - hx, c.y - hy, c.x + hx, c.y + hy}, body};
}

void BoxCollider::OnEnable() {
    Engine::current().contacts().Add(*this);
}
void BoxCollider::OnDisable() {
    Engine::current().contacts().Remove(*this);
}
