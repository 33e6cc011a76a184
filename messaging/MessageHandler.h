#pragma once
#include "messaging/GameMessage.h"
#include "platform/core/Component.h"

// A scene component that receives game messages from the bus. The message is its own
// copy: changing it changes nothing for the handlers after it.
class MessageHandler : public Component {
public:
    virtual void HandleMessage(GameMessage message) = 0;
};
