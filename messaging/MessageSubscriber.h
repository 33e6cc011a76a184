#pragma once
#include <memory>
#include <vector>

#include "messaging/GameMessageType.h"
#include "messaging/MessageHandler.h"
#include "platform/core/Object.h"

// The list of message types a subscriber wants. Shared, not copied: a subscriber made by a
// controller uses the controller's own list.
using MessageTypeList = std::shared_ptr<std::vector<GameMessageType>>;

// One registration on the bus. The bus tells subscribers apart by identity (the same
// record), never by equal contents.
struct MessageSubscriber {
    MessageTypeList MessageTypes;
    Ref<MessageHandler> Handler;
};
