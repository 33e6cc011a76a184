/*
 * Converts between an object's local space and the world by recursing up the parents. A local
 * point is scaled, rotated, then moved by the drawn local position, and the inverse undoes these
 * steps in reverse order. World values are not stored, so a world setter converts once and the
 * object follows later moves of its parent.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

namespace {
// An axis scaled to zero cannot be inverted; answering 0 keeps infinities and NaN out of the
// result.
float safeDivide(float a, float b) {
    return b == 0 ? 0 : a / b;
}
}  // namespace

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector3 inParent = drawnLocalPosition() + localRotation_ * Vector3::Scale(localScale_, local);
    const Transform* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* p = parent();
    const Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    const Vector3 v = localRotation_.inverse() * (inParent - drawnLocalPosition());
    return {safeDivide(v.x, localScale_.x), safeDivide(v.y, localScale_.y), safeDivide(v.z, localScale_.z)};
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(drawnLocalPosition()) : drawnLocalPosition();
}

void Transform::setPosition(Vector3 world) {
    const Transform* p = parent();
    // Reading adds the drawn offset back: without a parent, world x 5 and offset 1 store 4, and
    // position() gives 5.
    localPosition_ = (p ? p->InverseTransformPoint(world) : world) - drawnOffset_;
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quaternion world) {
    const Transform* p = parent();
    // The inverse goes on the left because rotation() multiplies parent by local, in that order.
    localRotation_ = p ? p->rotation().inverse() * world : world;
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}
