#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

// Deactivates what it runs into and switches its own collider off, as the drone does when
// it crashes into an obstacle.
class Crasher : public Component {
public:
    void OnCollisionEnter(GameObject& other) override {
        other.SetActive(false);
        GetComponent<BoxCollider>()->setEnabled(false);
    }
};
