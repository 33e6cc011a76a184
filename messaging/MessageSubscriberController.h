#pragma once
#include <memory>

#include "messaging/MessageHandler.h"
#include "messaging/MessageSubscriber.h"
#include "platform/core/Component.h"

// Subscribes a handler to the bus for the types set in the scene or template. It registers
// on its first frame, so a message sent in the frame the object was created in does not
// reach it, and unregisters when it is destroyed (also when its scene is unloaded).
class MessageSubscriberController : public Component {
public:
    MessageTypeList MessageTypes;  // must include the types the handler acts on
    Ref<MessageHandler> Handler;   // usually a component on the same object

    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<MessageSubscriber> m_subscriber;  // empty until it registers
};
