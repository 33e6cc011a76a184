#pragma once
#include "messaging/MessageHandler.h"
#include "platform/core/Object.h"

class GameObject;

// On every obstacle row: OBSTACLE_SHOW brings its obstacle back.
class ObstacleHandler : public MessageHandler {
public:
    Ref<GameObject> m_Obstacle;  // the object tagged "Obstacle"

    void HandleMessage(GameMessage message) override;
};
