/*
 * The isVisible flag gates the pickup: a touch clears it before the message goes out, so a coin
 * counts once until COIN_RESET sets it again.
 */
#include "game/CoinCollectHandler.h"

#include "messaging/MessageBus.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/UISprite.h"
#include "util/UtilCore.h"

void CoinCollectHandler::OnTriggerEnter(GameObject& other) {
    Util::Log(" +++++++ CoinCollectHandler -------- OnTriggerEnter ");
    if (other.name() != "Hero" || !isVisible) return;
    isVisible = false;
    // Sprite and collider go off but the object stays active, so a picked coin differs from a
    // deactivated one.
    spr_Coins->setEnabled(false);
    _BoxCollider->setEnabled(false);
    GameMessage pickup;
    pickup.Type = GameMessageType::UPDATE_COIN_COUNT;
    MessageBus::Instance().SendMessage(pickup);
}

void CoinCollectHandler::HandleMessage(GameMessage message) {
    if (message.Type != GameMessageType::COIN_RESET) return;
    isVisible = true;
    spr_Coins->setEnabled(true);
    // The clearing zone may have deactivated the coin's object.
    spr_Coins->gameObject().SetActive(true);
    _BoxCollider->setEnabled(true);
}
