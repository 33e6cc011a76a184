#pragma once
#include "platform/core/Math.h"

class GameObject;

// Position, scale and rotation of a GameObject relative to its parent; the world values
// are derived through the parents on every read.
//
// The local position is where the game has put the object. What is drawn, and where its
// colliders stand, is the drawn local position: the local position moved by a drawn offset,
// which code that moves an object in steps keeps so that the object is drawn moving evenly
// between them (zero for everything else). The world values follow the drawn one.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 drawnOffset() const { return drawnOffset_; }
    void setDrawnOffset(Vector3 offset) { drawnOffset_ = offset; }
    Vector3 drawnLocalPosition() const { return localPosition_ + drawnOffset_; }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) { localScale_ = s; }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 degrees) { localRotation_ = Quaternion::Euler(degrees); }

    Vector3 position() const;
    void setPosition(Vector3 world);  // sets the local position that gives this world position
    Quaternion rotation() const;
    void setRotation(Quaternion world);
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

private:
    GameObject& owner_;
    Vector3 localPosition_{};
    Vector3 drawnOffset_{};
    Vector3 localScale_ = Vector3::one();
    Quaternion localRotation_{};
};
