/*
 * Checks how coins are taken, counted, knocked out and brought back, and how effects are sorted
 * for drawing. The tests either move a coin onto the drone and run frames, so that the colliders
 * meet, or call a trigger handler or send a bus message directly, which takes effect at once.
 * Results are read from the stored balance in Settings, from the state of the coin or obstacle,
 * and from the counter's label, which trails the balance while its animation runs.
 */
#include <gtest/gtest.h>

#include "game/CoinCollectHandler.h"
#include "game/CrashEffect.h"
#include "game/GodModeScript.h"
#include "game/ObstacleHandler.h"
#include "game/ParticleSortLayerScript.h"
#include "messaging/MessageBus.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "storage/Settings.h"
#include "tests/game/GameTestSupport.h"

namespace {
// The handlers have run by the time this returns, so the tests check the balance right after it
// without running a frame.
void send(GameMessageType type) {
    GameMessage message;
    message.Type = type;
    MessageBus::Instance().SendMessage(message);
}

// An effect with particle systems on its root and on a child: the sort script sets both.
const Template kLayeredEffect("fx_wall_crashing", [](GameObject& root) {
    // The child gets no sort script of its own, so its layer and order can come only from the
    // script on the root.
    root.AddComponent<ParticleSystem>();
    root.AddComponent<ParticleSortLayerScript>();
    GameObject::Create("Sparks", &root)->AddComponent<ParticleSystem>();
});

class Pickups : public ::testing::Test {
protected:
    void SetUp() override { f.runFrames(2); }
    // A coin of the course moved onto the drone (or `dx` beside it).
    CoinCollectHandler* coinOnDrone(float dx = 0) {
        // Each call takes the same first coin, so calling with 400 and then with 0 moves one coin
        // away and back.
        GameObject* coin = f.coins().front();
        coin->transform().setLocalPosition(
            f.onCourse(f.hero->transform().localPosition() + Vector3{dx, 0, 0}));
        return coin->GetComponent<CoinCollectHandler>();
    }
    // A coin can be gone in two ways. Taking it turns visible(), its sprite and its box off; the
    // clearing zone deactivates its object but leaves visible() true. All four conditions are
    // needed to rule out both.
    static bool available(const CoinCollectHandler& c) {
        return c.visible() && c.spr_Coins->enabled() && c._BoxCollider->enabled() &&
               c.gameObject().activeSelf();
    }

    GameFixture f;
};

TEST_F(Pickups, ACoinCountsOnceUntilTheNextRunShowsItAgain) {
    CoinCollectHandler* coin = coinOnDrone();
    f.runFrames(1);
    EXPECT_EQ(Settings::get().iCoin(), 1);
    EXPECT_FALSE(coin->visible());
    EXPECT_FALSE(coin->spr_Coins->enabled());
    EXPECT_FALSE(coin->_BoxCollider->enabled());

    // Away and back onto the drone: nothing more.
    coinOnDrone(400);
    // This frame lets the physics see the coin away from the drone, so that its return would be a
    // new contact.
    f.runFrames(1);
    coinOnDrone();
    f.runFrames(1);
    // The box is off by now and would hide a second count, so the direct call checks that the
    // handler itself refuses a coin already taken.
    coin->OnTriggerEnter(*f.hero);
    EXPECT_EQ(Settings::get().iCoin(), 1);

    send(GameMessageType::COIN_RESET);
    EXPECT_TRUE(available(*coin));
    f.runFrames(1);  // switched on over the drone: taken again
    EXPECT_EQ(Settings::get().iCoin(), 2);
}

TEST_F(Pickups, OnlyTheDroneTakesACoin) {
    GameObject* other = GameObject::Create("Other", f.root);
    other->setTag("Obstacle");
    CoinCollectHandler* coin = f.coins().front()->GetComponent<CoinCollectHandler>();
    coin->OnTriggerEnter(*other);
    EXPECT_TRUE(available(*coin));
    EXPECT_EQ(Settings::get().iCoin(), 0);
}

// Each pickup starts the counter's animation while the previous one is still running. The balance
// must step through 11 to 15 at once, and the label must settle on 15 whatever the overlapping
// animations wrote.
TEST_F(Pickups, FivePickupsInHalfASecondEndOnTheFinalCount) {
    Settings::get().iCoin(10);
    for (int i = 1; i <= 5; ++i) {
        if (i > 1) f.runFrames(6);  // 0.1 s apart
        send(GameMessageType::UPDATE_COIN_COUNT);
        EXPECT_EQ(Settings::get().iCoin(), 10 + i);  // raised at each pickup
    }
    // The last animation counts to 15 from 0.9 s to 1.1 s after the last pickup.
    f.runSeconds(1.0);
    // One second after the last pickup the count is still under way, so the label is short of 15
    // and the icon is still enlarged.
    EXPECT_NE(f.coinCount->text, "15");
    EXPECT_GT(f.coinImage->transform().localScale().x, 1.0f);
    // This reaches about 1.117 s, one frame past the end at 1.1 s, so that rounding of the frame
    // times cannot leave the last step undone.
    f.runSeconds(0.1 + 1.0 / 60);
    EXPECT_EQ(f.coinCount->text, "15");
    f.runSeconds(0.2);
    EXPECT_EQ(f.coinImage->transform().localScale(), Vector3::one());
}

// Near the limit of its 32 bits the balance stops there: neither the store nor the
// counter wraps to a negative number.
TEST_F(Pickups, TheBalanceStopsAtItsLimit) {
    // From 2147483646 the first pickup reaches the limit of 2147483647 and the other two change
    // nothing; a plain 32-bit sum would overflow.
    struct Case {
        std::int32_t stored;
        int pickups;
        std::int32_t balance;
        const char* shown;
    };
    const Case cases[] = {
        {10, 3, 13, "13"},
        {2147483646, 3, 2147483647, "2147483647"},
        {2147483647, 3, 2147483647, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " coins and " << c.pickups << " pickups");
        Settings::get().iCoin(c.stored);
        for (int i = 0; i < c.pickups; ++i) send(GameMessageType::UPDATE_COIN_COUNT);
        EXPECT_EQ(Settings::get().iCoin(), c.balance);
        f.runSeconds(1.2);  // the counter's animation is over
        EXPECT_EQ(f.coinCount->text, c.shown);
    }
}

// Uses its own fixture because the suite's SetUp already runs two frames. Here the 42 coins must
// be stored before the first frame, and no message is sent that could refresh the label.
TEST(PickupsCounter, TheCounterShowsTheStoredCoinsFromTheStart) {
    GameFixture f;
    Settings::get().iCoin(42);
    f.runFrames(1);
    EXPECT_EQ(f.coinCount->text, "42");
}

TEST_F(Pickups, TheClearingZoneKnocksOutObstaclesAndCoinsOnly) {
    struct Case {
        const char* tag;
        bool knockedOut;
    };
    const Case cases[] = {{"Obstacle", true}, {"Coin", true}, {"Untagged", false}, {"Player", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        GameObject* target = GameObject::Create("Target", f.levelObjects);
        target->transform().setLocalPosition({37, 420, 0});
        target->setTag(c.tag);
        // Counted after the target was added, so a burst lands at exactly this index: with 9
        // children before the call, the stars are child(9).
        const size_t before = f.levelObjects->childCount();
        f.clearingZone->OnTriggerEnter(*target);
        EXPECT_EQ(target->activeSelf(), !c.knockedOut);
        const bool burst = f.levelObjects->childCount() == before + 1;
        EXPECT_EQ(burst, c.knockedOut);
        if (burst) {
            GameObject* stars = f.levelObjects->child(before);
            EXPECT_EQ(stars->name(), CrashEffect::kName);
            EXPECT_EQ(stars->transform().localPosition(), (Vector3{37, 420, 0}));
        }
    }
    // The target tagged as a coin was knocked out without being paid for.
    EXPECT_EQ(Settings::get().iCoin(), 0);
}

TEST_F(Pickups, CoinsAndObstaclesKnockedOutComeBackWithTheirMessage) {
    GameObject* obstacle = f.obstacles().front();
    CoinCollectHandler* coin = f.coins().front()->GetComponent<CoinCollectHandler>();
    f.clearingZone->OnTriggerEnter(*obstacle);
    f.clearingZone->OnTriggerEnter(coin->gameObject());
    ASSERT_FALSE(obstacle->activeSelf());
    ASSERT_FALSE(coin->gameObject().activeSelf());
    // Knocked out is not the same as taken: the coin still counts as visible although its object
    // is inactive.
    EXPECT_TRUE(coin->visible());

    // Each message brings back its own kind: after this one the coin still waits for COIN_RESET.
    send(GameMessageType::OBSTACLE_SHOW);
    EXPECT_TRUE(obstacle->activeSelf());
    EXPECT_FALSE(coin->gameObject().activeSelf());
    send(GameMessageType::COIN_RESET);
    EXPECT_TRUE(available(*coin));
}

TEST_F(Pickups, EffectsDrawOnTheForegroundLayerAtTheirOrder) {
    struct Case {
        int order;
    };
    for (const Case c : {Case{3}, Case{10}, Case{25}}) {
        SCOPED_TRACE(c.order);
        GameObject* effect = kLayeredEffect.Instantiate(f.root);
        effect->GetComponent<ParticleSortLayerScript>()->iSortingOrder = c.order;
        // Puts the child on another layer first, so the check below proves that the script wrote
        // the layer.
        effect->child(0)->GetComponent<ParticleSystem>()->renderer().sortingLayerName = "Default";
        f.runFrames(1);
        for (ParticleSystem* system : effect->GetComponentsInChildren<ParticleSystem>(true)) {
            EXPECT_EQ(system->renderer().sortingLayerName, ParticleSystem::kForegroundLayer);
            EXPECT_EQ(system->renderer().sortingOrder, c.order);
        }
        // Makes sure the loop above looked at both systems and did not pass on an empty or shorter
        // list.
        EXPECT_EQ(effect->GetComponentsInChildren<ParticleSystem>(true).size(), 2u);
    }
}
}  // namespace
