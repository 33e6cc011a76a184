#pragma once
#include "messaging/MessageHandler.h"
#include "platform/core/Object.h"
#include "platform/schedule/Routine.h"

class GameObject;
class UILabel;

// The coin counter of the heads-up display: one more stored coin for every pickup report,
// and a counting, pulsing animation when the flying coin arrives.
class HUDHandler : public MessageHandler {
public:
    Ref<GameObject> m_CoinImage;
    Ref<UILabel> m_lbl_CoinCount;

    void Start() override;
    void HandleMessage(GameMessage message) override;
    Routine PlayCoinAnimation();
};
