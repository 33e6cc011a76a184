#pragma once
#include "platform/core/Component.h"

class GameObject;

// The clearing zone: while its box trigger is on, it knocks out every obstacle and coin
// that enters it (with the crash effect), without counting the coins.
class GodModeScript : public Component {
public:
    void OnTriggerEnter(GameObject& other) override;
    void ParticalEffect(GameObject& target);
};
