#pragma once
#include "messaging/MessageHandler.h"
#include "platform/core/Object.h"
#include "platform/schedule/Routine.h"

class BoxCollider;
class GameObject;

// On every obstacle row: OBSTACLE_SHOW brings its obstacle back, but never within one hop's
// reach of the drone, where it would appear on the drone or in its way too late to dodge:
// such an obstacle waits until the drone has left that reach.
class ObstacleHandler : public MessageHandler {
public:
    Ref<GameObject> m_Obstacle;  // the object tagged "Obstacle"

    // One hop's reach around the drone's box, in layout units: a hop climbs 114 and drifts
    // 79 sideways.
    static constexpr float kReachAboveAndBelow = 120;
    static constexpr float kReachSideways = 80;

    void HandleMessage(GameMessage message) override;

    // Whether the obstacle's box lies within one hop's reach of the drone's box, both where
    // they are drawn.
    static bool WithinReach(const BoxCollider& obstacle, const BoxCollider& drone);
    // The obstacle is hidden and waits for the drone to leave its reach.
    bool waiting() const { return waiting_; }

private:
    Routine showOnceOutOfReach(Ref<BoxCollider> drone);
    bool inReach(const Ref<BoxCollider>& drone) const;

    bool waiting_ = false;
};
