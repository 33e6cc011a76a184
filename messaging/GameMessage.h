#pragma once
#include <cstdint>
#include <string>

#include "messaging/GameMessageType.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

// One game message, passed by value: every handler gets its own copy. The bus reads only
// Type; the other fields are free payload.
struct GameMessage {
    GameMessageType Type = GameMessageType::NONE;
    bool BoolValue = false;
    std::int32_t IntValue = 0;
    float FloatValue = 0;
    Vector3 Vector3Value;
    Ref<GameObject> GameObjectValue;
    std::string GameElementId;
};
