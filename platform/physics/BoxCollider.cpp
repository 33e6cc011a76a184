#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

BoxCollider::Bounds BoxCollider::worldBounds() const {
    const Transform& t = transform();
    const Vector3 c = t.TransformPoint(center);
    const Vector3 s = t.lossyScale();
    const float hx = std::fabs(s.x * size.x) * 0.5f;
    const float hy = std::fabs(s.y * size.y) * 0.5f;
    return {c.x - hx, c.y - hy, c.x + hx, c.y + hy};
}

bool BoxCollider::hasBody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (c->kind() == Kind::Body) return true;
    return false;
}

void BoxCollider::OnEnable() {
    Engine::current().contacts().Add(*this);
}
void BoxCollider::OnDisable() {
    Engine::current().contacts().Remove(*this);
}
