#pragma once
#include "messaging/MessageHandler.h"
#include "platform/core/Object.h"

class BoxCollider;
class GameObject;
class UISprite;

// On every coin of the course: the drone's touch hides the coin and reports the pickup;
// COIN_RESET makes it available again.
class CoinCollectHandler : public MessageHandler {
public:
    Ref<UISprite> spr_Coins;
    Ref<BoxCollider> _BoxCollider;

    void OnTriggerEnter(GameObject& other) override;
    void HandleMessage(GameMessage message) override;

    bool visible() const { return isVisible; }
    // A coin made again from the course's record of it takes back whether it can be picked.
    void RestoreVisible(bool visible) { isVisible = visible; }

private:
    bool isVisible = true;
};
