/*
 * Creates one record at start and hands that same record back on destruction, as the bus finds it
 * by identity. If Start never ran, the pointer is empty and the bus ignores it.
 */
#include "messaging/MessageSubscriberController.h"

#include "messaging/MessageBus.h"

void MessageSubscriberController::Start() {
    m_subscriber = std::make_shared<MessageSubscriber>(MessageSubscriber{MessageTypes, Handler});
    MessageBus::Instance().AddSubscriber(m_subscriber);
}

void MessageSubscriberController::OnDestroy() {
    MessageBus::Instance().RemoveSubscriber(m_subscriber);
}
