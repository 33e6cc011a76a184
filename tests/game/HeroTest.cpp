#include <gtest/gtest.h>

#include "audio/GameClips.h"
#include "game/CoinCollectHandler.h"
#include "game/CrashEffect.h"
#include "game/GodModeScript.h"
#include "game/HeroScript.h"
#include "game/InGameScript.h"
#include "game/ObstacleHandler.h"
#include "game/ParallaxBgScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAnimation.h"
#include "scenes/CourseLayout.h"
#include "storage/Settings.h"
#include "tests/game/GameTestSupport.h"

namespace {
// The boxes of the course's pieces, half their height.
constexpr float kObstacleHalfHeight = CourseLayout::kObstacleColliderSize.y / 2;
constexpr float kCoinHalfSize = CourseLayout::kCoinColliderSize.y / 2;

class Hero : public ::testing::Test {
protected:
    explicit Hero(std::uint32_t seed = 1) : f(GameFixture::Options{.seed = seed}) {}
    void SetUp() override { f.runFrames(2); }

    // An obstacle of the course moved into the drone's way, `above` units over its top.
    GameObject* obstacleAbove(float above) {
        GameObject* row = f.rows().front();
        const float droneTop = f.hero->transform().localPosition().y + f.droneHalfHeight;
        row->transform().setLocalScale(Vector3::one());
        row->transform().setLocalPosition(
            f.onCourse({f.hero->transform().localPosition().x, droneTop + above + kObstacleHalfHeight, 0}));
        return row->GetComponent<ObstacleHandler>()->m_Obstacle.get();
    }
    GameObject* coinAt(Vector3 rootPosition) {
        GameObject* coin = f.coins().front();
        coin->transform().setLocalPosition(f.onCourse(rootPosition));
        return coin;
    }
    std::vector<GameObject*> effects() const {
        std::vector<GameObject*> found;
        for (GameObject* row : f.rows())
            for (size_t i = 0; i < row->childCount(); ++i)
                if (row->child(i)->name() == CrashEffect::kName) found.push_back(row->child(i));
        return found;
    }
    bool boxOn() const { return f.heroScript->m_BoxCollider->enabled(); }

    GameFixture f;
};

TEST_F(Hero, FlyingIntoAnObstacleKillsTheDroneOnce) {
    GameObject* obstacle = obstacleAbove(40);
    f.tapRight();
    for (int i = 0; i < 60 && !f.heroScript->isDeath; ++i) f.runFrames(1);

    ASSERT_TRUE(f.heroScript->isDeath);
    // The hop had brought the drone's top to the obstacle.
    EXPECT_GE(f.hero->transform().localPosition().y + f.droneHalfHeight,
              f.rootY(*obstacle) - kObstacleHalfHeight);
    EXPECT_FALSE(boxOn());
    EXPECT_FALSE(obstacle->activeSelf());
    EXPECT_EQ(f.plays(GameClips::kIncorrect), 1);
    EXPECT_EQ(f.heroScript->animation->namePrefix(), "DroneDeath_");
    EXPECT_FALSE(f.heroScript->animation->loop);
    EXPECT_EQ(f.heroScript->animation->framesPerSecond, 10);

    // The stars burst where the obstacle stood, beside it, and go after 3.1 s.
    ASSERT_EQ(effects().size(), 1u);
    EXPECT_EQ(effects().front()->parent(), obstacle->parent());
    EXPECT_EQ(effects().front()->transform().localPosition(), obstacle->transform().localPosition());
    EXPECT_EQ(effects().front()->transform().localScale(), Vector3::one());
    f.runSeconds(3.0);
    EXPECT_EQ(effects().size(), 1u);
    f.runSeconds(0.1 + 1.0 / 60);
    EXPECT_TRUE(effects().empty());

    // The drone stays dead and on its crash frames, whatever else touches it.
    obstacleAbove(-10);
    f.runSeconds(1);
    EXPECT_TRUE(f.heroScript->isDeath);
    EXPECT_EQ(f.plays(GameClips::kIncorrect), 1);
    EXPECT_EQ(f.heroScript->animation->namePrefix(), "DroneDeath_");
}

// The drone crashes where it is drawn: an obstacle 10 units over the drone after a hop's
// first step (the second step climbs 14) is touched in the fourth frame after the tap, when
// the drawn drone has climbed 11.7 of those 14, one frame before the step itself.
TEST_F(Hero, ADroneCrashesWhereItIsDrawnBetweenTwoSteps) {
    GameObject* obstacle = obstacleAbove(15 + 10);
    f.tapRight();
    f.runFrames(1);  // the tap and the first step
    const Vector3 firstStep = f.hero->transform().localPosition();
    EXPECT_EQ(firstStep, (f.droneStart + Vector3{5, 15, 0}));
    for (int frame = 1; frame <= 3; ++frame) {
        f.runFrames(1);
        EXPECT_FALSE(f.heroScript->isDeath) << "frame " << frame;
    }
    f.runFrames(1);
    EXPECT_TRUE(f.heroScript->isDeath);
    EXPECT_FALSE(obstacle->activeSelf());
    EXPECT_EQ(f.hero->transform().localPosition(), firstStep) << "before the second step";
    EXPECT_NEAR(f.hero->transform().drawnLocalPosition().y, firstStep.y + 14 * 4 / 4.8f, 1e-3);
}

TEST_F(Hero, ACoinTouchedFliesToTheCounterAndIsGoneAfterItsFlight) {
    GameObject* coin = coinAt(f.hero->transform().localPosition() + Vector3{0, 40, 0});
    f.runFrames(1);
    EXPECT_EQ(f.plays(GameClips::kPinDrop), 1);
    ASSERT_EQ(f.coinAnchor->childCount(), 1u);
    GameObject* flying = f.coinAnchor->child(0);
    EXPECT_NEAR(flying->transform().position().x, coin->transform().position().x, 1e-6);
    EXPECT_NEAR(flying->transform().position().y, coin->transform().position().y, 1e-6);
    ASSERT_NE(flying->GetComponent<TweenPosition>(), nullptr);
    EXPECT_EQ(flying->GetComponent<TweenPosition>()->duration, 1);
    EXPECT_EQ(flying->GetComponent<TweenPosition>()->to, Vector3::zero()) << "the anchor, its parent";
    ASSERT_NE(flying->GetComponent<TweenRotation>(), nullptr);
    EXPECT_EQ(flying->GetComponent<TweenRotation>()->style, UITweener::Style::PingPong);
    EXPECT_EQ(flying->GetComponent<TweenRotation>()->duration, 0.5f);
    ASSERT_NE(flying->GetComponent<TweenScale>(), nullptr);
    EXPECT_EQ(flying->GetComponent<TweenScale>()->to, Vector3::one() * 0.5f);
    EXPECT_EQ(flying->GetComponent<TweenScale>()->method, UITweener::Method::EaseInOut);

    f.runSeconds(1.0);
    // Arrived on the anchor.
    EXPECT_EQ(flying->transform().localPosition(), Vector3::zero());
    EXPECT_EQ(flying->transform().position(), f.coinAnchor->transform().position());
    f.runSeconds(0.1 + 1.0 / 60);
    EXPECT_EQ(f.coinAnchor->childCount(), 0u);
    EXPECT_FALSE(f.heroScript->isDeath);
}

TEST_F(Hero, ContactsWithoutTheMatchingTagDoNothing) {
    GameObject* plain = GameObject::Create("Plain", f.root);
    GameObject* obstacle = f.obstacles().front();
    GameObject* coin = f.coins().front();
    f.heroScript->OnTriggerEnter(*plain);
    f.heroScript->OnTriggerEnter(*obstacle);
    f.heroScript->OnCollisionEnter(*plain);
    f.heroScript->OnCollisionEnter(*coin);
    f.runFrames(1);
    EXPECT_FALSE(f.heroScript->isDeath);
    EXPECT_TRUE(boxOn());
    EXPECT_TRUE(obstacle->activeSelf());
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_EQ(f.coinAnchor->childCount(), 0u);
    EXPECT_TRUE(f.audio().entries().empty());
}

TEST_F(Hero, AFreshRunPutsDroneAndCourseBackAndShowsEverythingAgain) {
    f.world->updatePos({0, -400, 0});
    obstacleAbove(20);
    f.tapLeft();
    f.runSeconds(1);
    ASSERT_TRUE(f.heroScript->isDeath);
    GameObject* coin = f.coins().back();
    coin->GetComponent<CoinCollectHandler>()->OnTriggerEnter(*f.hero);
    ASSERT_FALSE(coin->GetComponent<CoinCollectHandler>()->visible());

    f.heroScript->Reset();
    EXPECT_FALSE(f.heroScript->isDeath);
    EXPECT_TRUE(boxOn());
    EXPECT_EQ(f.hero->transform().localPosition(), f.droneStart);
    EXPECT_EQ(f.course->transform().localPosition(), Vector3::zero());
    EXPECT_EQ(Settings::get().iCurrentScore(), 0);
    EXPECT_EQ(f.heroScript->animation->namePrefix(), "Drone_");
    EXPECT_TRUE(f.heroScript->animation->loop);
    for (GameObject* o : f.obstacles()) EXPECT_TRUE(o->activeSelf());
    EXPECT_TRUE(coin->GetComponent<CoinCollectHandler>()->visible());
    EXPECT_FALSE(f.countDown->gameObject().activeSelf());
}

TEST(HeroStart, AContinuationFlagLeftByAnEndedRunStartsAFreshRun) {
    GameFixture f;
    Settings::get().isRePlayActive(true);  // paid for, and the program killed before it began
    f.runFrames(2);
    EXPECT_FALSE(Settings::get().isRePlayActive());
    EXPECT_TRUE(f.heroScript->m_BoxCollider->enabled()) << "a fresh run, not a protected countdown";
    EXPECT_FALSE(f.countDown->gameObject().activeSelf());
    EXPECT_TRUE(f.heroScript->animation->enabled());
}

// A continuation: the drone back at its start over the course where it crashed, a
// 3-2-1-GO countdown on the real-time clock, protected, with the clearing zone live for
// the first half second.
class Continuation : public Hero {
protected:
    // A course whose first rows put obstacles both within and beyond a hop of the clearing zone.
    Continuation() : Hero(2) {}
    void SetUp() override {
        Hero::SetUp();
        for (float y = -10; y >= -1000; y -= 10) f.world->updatePos({0, y, 0});  // the climb
        f.hero->transform().setLocalPosition({120, -40, 0});
        f.heroScript->OnCollisionEnter(*f.obstacles().back());
        f.runFrames(5);
        iCoin = Settings::get().iCoin();
        Settings::get().isRePlayActive(true);
        f.heroScript->Reset();
        // The countdown keeps its pace at the tiny time scale of the screens.
        f.stepper().engine().setTimeScale(0.000001f);
    }
    bool zoneOn() const { return f.clearingZone->GetComponent<BoxCollider>()->enabled(); }
    // In root units: whether an object of the course overlaps the clearing zone now.
    bool inZone(const GameObject& o, float halfHeight) const {
        const float y = f.rootY(o);
        const float zoneY = f.clearingZoneCentre.y;
        return y + halfHeight > zoneY - f.clearingZoneSize.y / 2 &&
               y - halfHeight < zoneY + f.clearingZoneSize.y / 2;
    }
    int iCoin = 0;
};

TEST_F(Continuation, CountsDownOnRealTimeProtectedThenHopsLeftByItself) {
    EXPECT_FALSE(Settings::get().isRePlayActive());
    EXPECT_EQ(f.course->transform().localPosition().y, -1000);
    EXPECT_EQ(f.hero->transform().localPosition(), f.droneStart);
    EXPECT_FALSE(f.heroScript->isDeath);
    EXPECT_FALSE(boxOn());
    EXPECT_FALSE(f.heroScript->animation->enabled());
    EXPECT_EQ(f.heroScript->GetComponent<TweenScale>()->style, UITweener::Style::PingPong);

    struct Step {
        double at;  // seconds of real time after the start
        const char* text;
        bool zone;
    };
    const Step steps[] = {{0.0, "3", true}, {0.5, "2", false}, {1.0, "1", false}, {1.5, "GO", false}};
    const double start = Time::realtimeSinceStartup();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        // Wait for the step (within one frame of its time), then check the label.
        while (f.countDown->text != s.text && Time::realtimeSinceStartup() - start < s.at + 0.1)
            f.runFrames(1);
        EXPECT_NEAR(Time::realtimeSinceStartup() - start, s.at, 1.5 / 60);
        EXPECT_EQ(f.countDown->text, s.text);
        EXPECT_TRUE(f.countDown->gameObject().activeSelf());
        EXPECT_EQ(zoneOn(), s.zone);
        EXPECT_FALSE(boxOn());
        EXPECT_EQ(f.countDown->gameObject().transform().localPosition(), Vector3::zero());
        EXPECT_EQ(f.countDown->gameObject().transform().localScale(), (Vector3{2, 2, 2}));
    }
    // An obstacle touched during the countdown does not kill.
    obstacleAbove(-10);
    f.runFrames(5);
    EXPECT_FALSE(f.heroScript->isDeath);
    obstacleAbove(400);
    while (f.countDown->gameObject().activeSelf() && Time::realtimeSinceStartup() - start < 2.2)
        f.runFrames(1);
    EXPECT_NEAR(Time::realtimeSinceStartup() - start, 2.0, 4.5 / 60);
    EXPECT_FALSE(f.countDown->gameObject().activeSelf());
    EXPECT_TRUE(boxOn());
    EXPECT_TRUE(f.heroScript->animation->enabled());
    EXPECT_FALSE(f.heroScript->GetComponent<TweenScale>()->enabled());
    f.runFrames(1);
    // The first step of the automatic hop: up and to the left.
    EXPECT_EQ(f.hero->transform().localPosition(), (f.droneStart + Vector3{-5, 15, 0}));
    EXPECT_TRUE(f.flight->IsInvoking("UpdateMoveUpPos"));
}

TEST_F(Continuation, TheClearingZoneKnocksOutWhatItCoversWithoutCountingCoins) {
    f.runFrames(3);
    int knocked = 0;
    for (GameObject* o : f.obstacles()) {
        const bool inside = inZone(*o, kObstacleHalfHeight * o->parent()->transform().localScale().y);
        EXPECT_EQ(o->activeSelf(), !inside) << o->parent()->transform().localPosition().y;
        knocked += inside;
    }
    for (GameObject* c : f.coins()) {
        const bool inside = inZone(*c, kCoinHalfSize);
        EXPECT_EQ(c->activeSelf(), !inside) << "coin at " << c->transform().localPosition().y;
        EXPECT_TRUE(c->GetComponent<CoinCollectHandler>()->visible());
        knocked += inside;
    }
    EXPECT_GT(knocked, 0);
    EXPECT_EQ(Settings::get().iCoin(), iCoin);
    EXPECT_EQ(f.plays(GameClips::kPinDrop), 0);
}

TEST_F(Continuation, HiddenObstaclesReturnOnceTheCourseIs270LowerThanAtGo) {
    f.runFrames(3);
    std::vector<GameObject*> hidden;
    for (GameObject* o : f.obstacles())
        if (!o->activeSelf()) hidden.push_back(o);
    ASSERT_FALSE(hidden.empty());
    f.runSeconds(2.1);  // past "GO"
    f.stepper().engine().setTimeScale(1);
    f.flight->StartRoutine(f.flight->StopFallDown(0));
    f.flight->CancelInvoke("UpdateMoveUpPos");
    f.runFrames(2);
    const float atGo = f.course->transform().localPosition().y;
    f.heroScript->m_BoxCollider->setEnabled(false);  // no crash into what comes back

    f.course->transform().setLocalPosition({0, atGo - 269, 0});
    f.runFrames(3);
    for (GameObject* o : hidden) EXPECT_FALSE(o->activeSelf());
    // At 270 those out of a hop's reach of the drone come back; the others wait for it.
    f.course->transform().setLocalPosition({0, atGo - 270, 0});
    f.runFrames(1);
    const BoxCollider& drone = *f.heroScript->m_BoxCollider;
    int waiting = 0;
    for (GameObject* o : hidden) {
        const bool reach = ObstacleHandler::WithinReach(*o->GetComponent<BoxCollider>(), drone);
        EXPECT_EQ(o->activeSelf(), !reach) << o->parent()->transform().localPosition().y;
        waiting += reach;
    }
    EXPECT_GT(waiting, 0) << "the zone's top lies within a hop of the drone 270 units on";
    f.course->transform().setLocalPosition({0, atGo - 800, 0});
    f.runFrames(1);
    for (GameObject* o : hidden) EXPECT_TRUE(o->activeSelf());
}
}  // namespace
