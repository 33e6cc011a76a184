#include "game/ObstacleHandler.h"

#include "platform/core/GameObject.h"

void ObstacleHandler::HandleMessage(GameMessage message) {
    if (message.Type != GameMessageType::OBSTACLE_SHOW) return;
    m_Obstacle->SetActive(true);
}
