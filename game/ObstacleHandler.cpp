/*
 * Brings a hidden obstacle back on OBSTACLE_SHOW, but not while it lies close to the drone. If it
 * is in reach, a routine checks again each frame and activates it once the two are apart. A
 * missing drone or collider counts as out of reach, so the obstacle then shows at once.
 */
#include "game/ObstacleHandler.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

namespace {
constexpr const char* kDrone = "Hero";

// World units in a layout unit: the scale of the top object above the drone (the UI root).
float layoutUnit(const GameObject& object) {
    const GameObject* top = &object;
    while (top->parent()) top = top->parent();
    return top->transform().localScale().y;
}
}  // namespace

void ObstacleHandler::HandleMessage(GameMessage message) {
    // The waiting flag keeps repeated messages from starting a second routine for the same
    // obstacle.
    if (message.Type != GameMessageType::OBSTACLE_SHOW || m_Obstacle->activeSelf() || waiting_) return;
    GameObject* drone = GameObject::Find(kDrone);
    const Ref<BoxCollider> droneBox = drone ? drone->GetComponent<BoxCollider>() : nullptr;
    if (!inReach(droneBox)) {
        m_Obstacle->SetActive(true);
        return;
    }
    waiting_ = true;
    StartRoutine(showOnceOutOfReach(droneBox));
}

bool ObstacleHandler::WithinReach(const BoxCollider& obstacle, const BoxCollider& drone) {
    const float k = layoutUnit(drone.gameObject());
    const BoxCollider::Bounds d = drone.worldBounds();
    // The margins are in layout units and the bounds in world units: at a scale of 0.0025, a
    // margin of 100 becomes 0.25.
    const BoxCollider::Bounds reach{d.minX - kReachSideways * k, d.minY - kReachAboveAndBelow * k,
                                    d.maxX + kReachSideways * k, d.maxY + kReachAboveAndBelow * k};
    return obstacle.worldBounds().Overlaps(reach);
}

bool ObstacleHandler::inReach(const Ref<BoxCollider>& drone) const {
    const auto* box = m_Obstacle->GetComponent<BoxCollider>();
    return drone && box && WithinReach(*box, *drone);
}

Routine ObstacleHandler::showOnceOutOfReach(Ref<BoxCollider> drone) {
    while (inReach(drone)) co_await WaitForFrame{};
    waiting_ = false;
    m_Obstacle->SetActive(true);
}
