/*
 * Pins down how the message bus delivers: in what order, to whom, and what happens when the list
 * of subscribers changes during a delivery. Recording handlers append to a shared log, and most
 * tests compare that log with the expected deliveries. An entry is the handler's label, the number
 * of the message type and the integer value, so "a:2:7" is COIN_RESET with 7 reaching a. Those
 * numbers follow the enumeration, and renumbering it breaks the expected logs.
 */
#include <gtest/gtest.h>

#include "messaging/MessageBus.h"
#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "tests/support/RecordingHandler.h"

namespace {
using Log = std::vector<std::string>;
using T = GameMessageType;

// The bus is the process's one bus: every test takes back what it subscribed.
class Bus : public ::testing::Test {
protected:
    // Removes once for each registration, so a subscriber added twice is taken out twice. One that
    // a test has already removed is simply not found again.
    void TearDown() override {
        for (auto& s : added) bus.RemoveSubscriber(s);
    }
    RecordingHandler* handler(const std::string& label) {
        return GameObject::Create(label)->AddComponent<RecordingHandler>(log, label);
    }
    // Each call makes a new subscriber with its own type list, even for the same handler and
    // types.
    std::shared_ptr<MessageSubscriber> subscribe(RecordingHandler* h, std::vector<T> types) {
        auto s = std::make_shared<MessageSubscriber>(
            MessageSubscriber{std::make_shared<std::vector<T>>(std::move(types)), h});
        add(s);
        return s;
    }
    // Noted only after the bus has accepted it, so a refused subscriber is not handed to TearDown.
    void add(const std::shared_ptr<MessageSubscriber>& s) {
        bus.AddSubscriber(s);
        added.push_back(s);
    }
    static GameMessage message(T type, int value = 0) {
        GameMessage m;
        m.Type = type;
        m.IntValue = value;
        return m;
    }

    Log log;
    HeadlessStepper stepper;
    MessageBus& bus = MessageBus::Instance();
    std::vector<std::shared_ptr<MessageSubscriber>> added;
};

// The second message goes to b alone, though b lists that type first and was subscribed second.
// Nothing is sent for c's type, so c stays out of the log.
TEST_F(Bus, DeliversInSubscriptionOrderAndOnlyToTheMessagesType) {
    subscribe(handler("a"), {T::COIN_RESET});
    subscribe(handler("b"), {T::UPDATE_COIN_COUNT, T::COIN_RESET});
    subscribe(handler("c"), {T::OBSTACLE_SHOW});
    bus.SendMessage(message(T::COIN_RESET, 7));
    bus.SendMessage(message(T::UPDATE_COIN_COUNT));
    EXPECT_EQ(log, (Log{"a:2:7", "b:2:7", "b:3:0"}));
}

TEST_F(Bus, EveryHandlerGetsItsOwnCopyOfTheMessage) {
    auto* first = handler("first");
    // The handler logs a message before it calls this hook, so its own entry still shows 5. The
    // second entry and seenId show that the change did not travel on.
    first->onMessage = [](GameMessage& m) {
        m.IntValue = 99;
        m.GameElementId = "changed";
    };
    std::string seenId;
    auto* second = handler("second");
    second->onMessage = [&](GameMessage& m) { seenId = m.GameElementId; };
    subscribe(first, {T::OBSTACLE_SHOW});
    subscribe(second, {T::OBSTACLE_SHOW});
    GameMessage sent = message(T::OBSTACLE_SHOW, 5);
    sent.GameElementId = "sender's";
    bus.SendMessage(sent);
    EXPECT_EQ(log, (Log{"first:5:5", "second:5:5"}));
    EXPECT_EQ(seenId, "sender's");
}

TEST_F(Bus, RepeatedRegistrationsDeliverRepeatedlyAndAreRemovedOneAtATime) {
    auto twice = subscribe(handler("twice"), {T::COIN_RESET});
    // The same subscriber object is registered a second time. Listing a type twice in one
    // subscriber has the same effect: two deliveries for one message.
    add(twice);
    subscribe(handler("listed twice"), {T::UPDATE_COIN_COUNT, T::UPDATE_COIN_COUNT});
    bus.SendMessage(message(T::COIN_RESET));
    bus.SendMessage(message(T::UPDATE_COIN_COUNT));
    EXPECT_EQ(log, (Log{"twice:2:0", "twice:2:0", "listed twice:3:0", "listed twice:3:0"}));

    log.clear();
    bus.RemoveSubscriber(twice);
    bus.SendMessage(message(T::COIN_RESET));
    EXPECT_EQ(log, (Log{"twice:2:0"}));
}

TEST_F(Bus, SubscribersWithEqualContentsAreStillTwoSubscribers) {
    auto* h = handler("h");
    auto one = subscribe(h, {T::COIN_RESET});
    subscribe(h, {T::COIN_RESET});
    // Subscribers are told apart by the object, not its contents, so removing this copy changes
    // nothing and both registrations still deliver.
    bus.RemoveSubscriber(std::make_shared<MessageSubscriber>(*one));
    bus.SendMessage(message(T::COIN_RESET));
    EXPECT_EQ(log, (Log{"h:2:0", "h:2:0"})) << "a copy of a subscriber is not that subscriber";
    bus.RemoveSubscriber(one);
    log.clear();
    bus.SendMessage(message(T::COIN_RESET));
    EXPECT_EQ(log, (Log{"h:2:0"}));
}

TEST_F(Bus, ARemovalDuringDeliveryPassesOverTheNextSubscriber) {
    auto* a = handler("a");
    auto* b = handler("b");
    auto* c = handler("c");
    std::shared_ptr<MessageSubscriber> self = subscribe(a, {T::COIN_RESET});
    subscribe(b, {T::COIN_RESET});
    subscribe(c, {T::COIN_RESET});
    // The delivery walks the live list by position. With a gone from position 0, b moves there and
    // the walk goes on at position 1, which is c. Walking a copy of the list would reach b and
    // change this result.
    a->onMessage = [&](GameMessage&) { bus.RemoveSubscriber(self); };
    bus.SendMessage(message(T::COIN_RESET));
    EXPECT_EQ(log, (Log{"a:2:0", "c:2:0"})) << "b moved into a's place after a was visited";

    log.clear();
    bus.SendMessage(message(T::COIN_RESET));
    EXPECT_EQ(log, (Log{"b:2:0", "c:2:0"}));
}

TEST_F(Bus, ASubscriberAddedDuringDeliveryIsReachedInTheSamePass) {
    auto* a = handler("a");
    auto* late = handler("late");
    subscribe(a, {T::OBSTACLE_SHOW});
    bool once = false;
    // The flag keeps a from subscribing late again should it get another message.
    a->onMessage = [&](GameMessage&) {
        if (once) return;
        once = true;
        subscribe(late, {T::OBSTACLE_SHOW});
        // The bus's collection of lists can change while one of them is being walked, and the
        // delivery has to survive that.
        subscribe(late, {T::UPDATE_COIN_COUNT});  // a new list for another type meanwhile
    };
    bus.SendMessage(message(T::OBSTACLE_SHOW));
    EXPECT_EQ(log, (Log{"a:5:0", "late:5:0"}));
}

TEST_F(Bus, AFailingHandlerStopsTheDeliveryAndTheErrorReachesTheSender) {
    auto* failing = handler("failing");
    failing->onMessage = [](GameMessage&) { throw std::runtime_error("handler failed"); };
    subscribe(handler("before"), {T::UPDATE_COIN_COUNT});
    subscribe(failing, {T::UPDATE_COIN_COUNT});
    subscribe(handler("after"), {T::UPDATE_COIN_COUNT});
    // The error passes through SendMessage as it is. Deliveries already made stand, and the
    // subscribers behind the failing one are not reached.
    EXPECT_THROW(bus.SendMessage(message(T::UPDATE_COIN_COUNT)), std::runtime_error);
    EXPECT_EQ(log, (Log{"before:3:0", "failing:3:0"}));
}

TEST_F(Bus, AHandlerThatIsGoneFailsClearly) {
    auto* gone = handler("gone");
    subscribe(gone, {T::COIN_RESET});
    // The object is destroyed and a frame run before the message is sent. The subscription itself
    // stays on the bus, so the send meets a handler that no longer exists.
    Object::Destroy(&gone->gameObject());
    stepper.runFrames(1);
    EXPECT_THROW(bus.SendMessage(message(T::COIN_RESET)), MissingReferenceError);
}

// COIN_COLLECT is used by no other test of this suite, so its list does not exist yet.
TEST_F(Bus, UnknownTypesEmptySubscribersAndStrangersChangeNothing) {
    bus.SendMessage(message(T::COIN_COLLECT));
    EXPECT_FALSE(bus.subscriberLists().contains(T::COIN_COLLECT)) << "sending creates no list";

    bus.RemoveSubscriber(nullptr);
    auto stranger = std::make_shared<MessageSubscriber>(
        MessageSubscriber{std::make_shared<std::vector<T>>(std::vector{T::COIN_COLLECT}), handler("s")});
    bus.RemoveSubscriber(stranger);
    EXPECT_FALSE(bus.subscriberLists().contains(T::COIN_COLLECT)) << "removing creates no list";

    // Added directly to the bus and not through add(), so the test has to remove it itself;
    // TearDown does not know of it.
    bus.AddSubscriber(stranger);
    bus.RemoveSubscriber(stranger);
    ASSERT_TRUE(bus.subscriberLists().contains(T::COIN_COLLECT));
    EXPECT_TRUE(bus.subscriberLists().at(T::COIN_COLLECT).empty()) << "an emptied list stays";
    bus.SendMessage(message(T::COIN_COLLECT));
    EXPECT_TRUE(log.empty());
}

TEST_F(Bus, ASubscriberWithoutATypeListIsRefused) {
    // These stay out of the fixture's list as well, since RemoveSubscriber would throw on them in
    // TearDown. Null is treated unevenly: adding it is an error, while removing it, as in the test
    // before, does nothing.
    auto untyped = std::make_shared<MessageSubscriber>(MessageSubscriber{nullptr, handler("h")});
    EXPECT_THROW(bus.AddSubscriber(untyped), std::invalid_argument);
    EXPECT_THROW(bus.RemoveSubscriber(untyped), std::invalid_argument);
    EXPECT_THROW(bus.AddSubscriber(nullptr), std::invalid_argument);
}
}  // namespace
