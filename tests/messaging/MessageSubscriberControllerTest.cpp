/*
 * Runs a message handler and the controller that subscribes it in a headless engine, and measures
 * the effect by the length of the message bus's subscriber list. The bus is a shared instance, so
 * the tests compare with a count taken earlier and not with zero. Between checks they advance the
 * engine by whole frames, because subscribing waits for the controller's first frame.
 */
#include <gtest/gtest.h>

#include "messaging/MessageBus.h"
#include "messaging/MessageSubscriberController.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/headless/HeadlessStepper.h"
#include "tests/support/RecordingHandler.h"

namespace {
using Log = std::vector<std::string>;
using T = GameMessageType;

GameMessage message(T type) {
    GameMessage m;
    m.Type = type;
    return m;
}

// A type without subscribers may have no list yet, so a missing entry counts as 0.
size_t subscriberCount(T type) {
    const auto& lists = MessageBus::Instance().subscriberLists();
    auto it = lists.find(type);
    return it == lists.end() ? 0 : it->second.size();
}

// A coin-like template: a handler and the controller that subscribes it.
Template coinTemplate(Log& log) {
    // The log is captured by reference, so it must outlive each object built from the template;
    // the tests declare it first for that.
    return Template("Coin", [&log](GameObject& root) {
        auto* controller = root.AddComponent<MessageSubscriberController>();
        controller->MessageTypes = std::make_shared<std::vector<T>>(std::vector{T::COIN_RESET});
        controller->Handler = root.AddComponent<RecordingHandler>(log, "coin");
    });
}

TEST(MessageSubscriberController, SubscribesOnItsFirstFrame) {
    Log log;
    HeadlessStepper stepper;
    const Template coin = coinTemplate(log);
    // Sends COIN_RESET in the same Update that creates the coin, as a run start does.
    struct Spawner : Component {
        const Template* coin = nullptr;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            coin->Instantiate();
            MessageBus::Instance().SendMessage(message(T::COIN_RESET));
        }
    };
    GameObject::Create("course")->AddComponent<Spawner>()->coin = &coin;
    // Counted before the coin exists, so later differences come from the coin alone.
    const size_t before = subscriberCount(T::COIN_RESET);
    stepper.runFrames(1);
    EXPECT_TRUE(log.empty()) << "created in the frame of the message";
    EXPECT_EQ(subscriberCount(T::COIN_RESET), before);

    stepper.runFrames(1);
    MessageBus::Instance().SendMessage(message(T::COIN_RESET));
    EXPECT_EQ(log, (Log{"coin:2:0"}));

    Object::Destroy(GameObject::Find("Coin"));
    stepper.runFrames(1);
    EXPECT_EQ(subscriberCount(T::COIN_RESET), before) << "unsubscribed when destroyed";
}

TEST(MessageSubscriberController, DestroyedBeforeItsFirstFrameItLeavesNothing) {
    Log log;
    HeadlessStepper stepper;
    const size_t before = subscriberCount(T::COIN_RESET);
    GameObject* coin = coinTemplate(log).Instantiate();
    // Destroyed before a frame has run, so the controller must not subscribe afterwards either;
    // two frames give it the chance.
    Object::Destroy(coin);
    stepper.runFrames(2);
    EXPECT_EQ(subscriberCount(T::COIN_RESET), before);
}

TEST(MessageSubscriberController, LeavingTheSceneUnsubscribes) {
    Log log;
    HeadlessStepper stepper;
    const Template coin = coinTemplate(log);
    SceneManager::Register("InGameScene", [&] { coin.Instantiate(); });
    SceneManager::Register("SplashScene", [] {});
    SceneManager::LoadScene("InGameScene");
    stepper.runFrames(1);
    const size_t inGame = subscriberCount(T::COIN_RESET);
    SceneManager::LoadScene("SplashScene");
    // No frame runs after LoadScene, so unsubscribing has to happen within the call itself. The
    // inGame count includes the coin, hence exactly one less.
    EXPECT_EQ(subscriberCount(T::COIN_RESET), inGame - 1);
    MessageBus::Instance().SendMessage(message(T::COIN_RESET));
    EXPECT_TRUE(log.empty());

    SceneManager::LoadScene("InGameScene");
    stepper.runFrames(1);
    MessageBus::Instance().SendMessage(message(T::COIN_RESET));
    EXPECT_EQ(log, (Log{"coin:2:0"})) << "the emptied list is used again";
    SceneManager::LoadScene("SplashScene");
}
}  // namespace
