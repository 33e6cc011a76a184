#pragma once
#include <map>
#include <memory>
#include <vector>

#include "messaging/GameMessage.h"
#include "messaging/MessageSubscriber.h"

// The one game message bus of the process. SendMessage calls, at once and in subscription
// order, every handler subscribed to the message's type. Main thread only.
//
// Delivery walks the type's list by position and reads its length again before each step:
// a subscriber added to that list during delivery is reached in the same pass, and a
// removal moves the later ones forward, so the one right after the removed entry is
// passed over in that pass. A handler that throws ends the delivery of that message; the
// error reaches the sender.
class MessageBus {
public:
    using SubscriberList = std::vector<std::shared_ptr<MessageSubscriber>>;

    static MessageBus& Instance();

    // Registers the subscriber for each of its types, in order. No check for repeats: a
    // subscriber added twice, or naming a type twice, receives such messages twice.
    // Throws std::invalid_argument when the subscriber has no type list.
    void AddSubscriber(const std::shared_ptr<MessageSubscriber>& subscriber);
    // Removes the first registration of the subscriber under each of its types. An empty
    // subscriber, or one never added, changes nothing; lists that become empty remain.
    void RemoveSubscriber(const std::shared_ptr<MessageSubscriber>& subscriber);
    void SendMessage(GameMessage message);

    // The lists by type, for inspection. A type gets its list when first subscribed to.
    const std::map<GameMessageType, SubscriberList>& subscriberLists() const { return subscriberLists_; }

private:
    MessageBus() = default;
    MessageBus(const MessageBus&) = delete;
    MessageBus& operator=(const MessageBus&) = delete;

    void AddSubscriberToMessage(GameMessageType type, const std::shared_ptr<MessageSubscriber>& subscriber);
    void RemoveSubscriberToMessage(GameMessageType type,
                                   const std::shared_ptr<MessageSubscriber>& subscriber);
    static void SendMessageToSubscriber(GameMessage message, const MessageSubscriber& subscriber);

    static MessageBus* instance;
    std::map<GameMessageType, SubscriberList> subscriberLists_;
};
