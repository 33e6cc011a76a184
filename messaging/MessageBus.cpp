/*
 * Keeps one list of shared subscriber records per message type and delivers by calling the
 * handlers directly, so SendMessage returns after the last of them has run. Handlers may
 * subscribe, unsubscribe or send further messages meanwhile, and the delivery loop is written to
 * stand that.
 */
#include "messaging/MessageBus.h"

#include <algorithm>
#include <stdexcept>

MessageBus* MessageBus::instance = nullptr;

MessageBus& MessageBus::Instance() {
    // Never destroyed: the bus outlives every scene and every component that unsubscribes.
    if (!instance) instance = new MessageBus();
    return *instance;
}

namespace {
const std::vector<GameMessageType>& typesOf(const MessageSubscriber& subscriber) {
    // Thrown before a list is touched, so a refused subscriber leaves no partial registration.
    if (!subscriber.MessageTypes)
        throw std::invalid_argument("a message subscriber needs a list of message types");
    return *subscriber.MessageTypes;
}
}  // namespace

void MessageBus::AddSubscriber(const std::shared_ptr<MessageSubscriber>& subscriber) {
    if (!subscriber) throw std::invalid_argument("cannot subscribe an empty message subscriber");
    for (GameMessageType type : typesOf(*subscriber)) AddSubscriberToMessage(type, subscriber);
}

void MessageBus::RemoveSubscriber(const std::shared_ptr<MessageSubscriber>& subscriber) {
    if (!subscriber) return;
    // Uses the type list as it is now: a type taken out of it since subscribing would keep its
    // registration.
    for (GameMessageType type : typesOf(*subscriber)) RemoveSubscriberToMessage(type, subscriber);
}

void MessageBus::AddSubscriberToMessage(GameMessageType type,
                                        const std::shared_ptr<MessageSubscriber>& subscriber) {
    subscriberLists_[type].push_back(subscriber);
}

void MessageBus::RemoveSubscriberToMessage(GameMessageType type,
                                           const std::shared_ptr<MessageSubscriber>& subscriber) {
    auto list = subscriberLists_.find(type);
    if (list == subscriberLists_.end()) return;
    auto& entries = list->second;
    // Compares pointers, not contents, and erases one entry per call. A type named twice is
    // visited twice by RemoveSubscriber, so both of its entries go.
    if (auto it = std::find(entries.begin(), entries.end(), subscriber); it != entries.end())
        entries.erase(it);
}

void MessageBus::SendMessage(GameMessage message) {
    auto list = subscriberLists_.find(message.Type);
    if (list == subscriberLists_.end()) return;
    // Map nodes stay put when other types get lists, so the reference holds during delivery.
    const SubscriberList& entries = list->second;
    // By index, because a handler that subscribes to this type can make the vector reallocate,
    // which would invalidate iterators.
    for (size_t i = 0; i < entries.size(); ++i) {
        // Held for the call: the handler may remove this very subscriber.
        const std::shared_ptr<MessageSubscriber> subscriber = entries[i];
        SendMessageToSubscriber(message, *subscriber);
    }
}

void MessageBus::SendMessageToSubscriber(GameMessage message, const MessageSubscriber& subscriber) {
    subscriber.Handler->HandleMessage(std::move(message));
}
