#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/CoinCollectHandler.h"
#include "game/ObstacleHandler.h"
#include "game/ParticleSortLayerScript.h"
#include "messaging/MessageBus.h"
#include "messaging/MessageSubscriberController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UISprite.h"
#include "scenes/CourseLayout.h"
#include "scenes/CourseTemplates.h"
#include "tests/support/RecordingHandler.h"

namespace {
using Log = std::vector<std::string>;
using T = GameMessageType;

// Starts from a copy of the obstacle list and adds the other five, so the shared list is not
// changed. A template missing here escapes the sprite test, so a new one has to be added.
std::vector<const Template*> allTemplates() {
    std::vector<const Template*> all = CourseTemplates::Obstacles();
    for (const Template* t :
         {&CourseTemplates::Coin(), &CourseTemplates::Cloud1(), &CourseTemplates::Cloud2(),
          &CourseTemplates::WallCrashEffect(), &CourseTemplates::FlyingCoin()})
        all.push_back(t);
    return all;
}

// Visits the object itself, then its children depth first, so a sprite nested at any level is
// reached.
void forEachObject(const GameObject& object, const std::function<void(const GameObject&)>& visit) {
    visit(object);
    for (size_t i = 0; i < object.childCount(); ++i) forEachObject(*object.child(i), visit);
}

// Delivery does not wait for a frame: the coin test expects the coin to be visible again directly
// after this call.
void send(T type) {
    GameMessage message;
    message.Type = type;
    MessageBus::Instance().SendMessage(message);
}

// Listens on the bus for one type, as the coin counter does.
RecordingHandler& listen(T type, Log& log) {
    GameObject* object = GameObject::Create("Listener");
    auto* handler = object->AddComponent<RecordingHandler>(log, "heard");
    auto* controller = object->AddComponent<MessageSubscriberController>();
    // The subscription is a type list plus a handler, the same wiring that subscribedTypes reads
    // back from the templates.
    controller->MessageTypes = std::make_shared<std::vector<T>>(std::vector{type});
    // The handler appends to the caller's log, and its entries begin with the name given above, so
    // a test can compare the whole log at once.
    controller->Handler = handler;
    return *handler;
}

// A drone as the in-game scene makes it: named "Hero", a body and the recommended box.
class DroneProbe : public Component {
public:
    // Tags of the objects the drone ran into. Trigger contacts do not belong here, so an empty
    // list also proves that a coin did not act as a solid body.
    Log collisions;
    void OnCollisionEnter(GameObject& other) override { collisions.push_back(other.tag()); }
};
// Returns the probe rather than the object: it gives the collisions, and its transform moves the
// drone.
DroneProbe& drone(Vector3 position) {
    GameObject* hero = GameObject::Create("Hero");
    hero->transform().setLocalPosition(position);
    hero->AddComponent<Rigidbody>();
    hero->AddComponent<BoxCollider>()->size = CourseLayout::kDroneColliderSize;
    return *hero->AddComponent<DroneProbe>();
}

std::vector<GameMessageType> subscribedTypes(const GameObject& object, const MessageHandler* handler) {
    const auto* controller = object.GetComponent<MessageSubscriberController>();
    // A missing controller, a missing type list and a controller that feeds another handler all
    // give an empty list. The callers compare with a list of one type, so faulty wiring shows up
    // as a plain mismatch.
    if (!controller || !controller->MessageTypes || controller->Handler.get() != handler) return {};
    return *controller->MessageTypes;
}
}  // namespace

TEST(CourseTemplates, EverySpriteExistsAndIsDrawnInItsOwnProportions) {
    const UIAtlas& atlas = UIAtlas::Default();
    for (const Template* t : allTemplates()) {
        forEachObject(t->prototype(), [&](const GameObject& object) {
            if (const auto* sprite = object.GetComponent<UISprite>()) {
                const UIAtlas::Sprite* art = atlas.Find(sprite->spriteName);
                // Inside the lambda this leaves only the current visit: the missing art is not
                // dereferenced below, and the walk goes on to the remaining objects.
                ASSERT_NE(art, nullptr) << t->name() << ": " << sprite->spriteName;
                // Cross multiplication compares the proportions without division or rounding. Art
                // of 64 by 32 shown at 32 by 16 gives 1024 on both sides; shown at 32 by 17 it
                // gives 1024 against 1088.
                EXPECT_EQ(sprite->width * art->height, sprite->height * art->width) << t->name();
            }
            if (const auto* particles = object.GetComponent<ParticleSystem>()) {
                EXPECT_NE(atlas.Find(particles->spriteName), nullptr)
                    << t->name() << ": " << particles->spriteName;
            }
        });
    }
    const UIAtlas::Sprite* drone = atlas.Find("Drone_1");
    ASSERT_NE(drone, nullptr);
    // The layout's drone size has to equal the art's own size, not just its proportions; the other
    // frames are held only to the proportions.
    EXPECT_EQ(drone->width, CourseLayout::kDroneSpriteWidth);
    EXPECT_EQ(drone->height, CourseLayout::kDroneSpriteHeight);
    for (const std::string& frame : atlas.NamesWithPrefix("Drone"))
        EXPECT_EQ(atlas.Find(frame)->width * drone->height, atlas.Find(frame)->height * drone->width)
            << frame << ": every frame has the drone's proportions, the animation swaps them on one widget";
}

TEST(CourseTemplates, AnObstacleRowCollidesWhereItIsDrawnAndAnswersObstacleShow) {
    for (int look = 1; look <= CourseTemplates::kObstacleLooks; ++look) {
        SCOPED_TRACE(look);
        const GameObject& row = CourseTemplates::Obstacle(look).prototype();
        const auto* handler = row.GetComponent<ObstacleHandler>();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(subscribedTypes(row, handler), std::vector{T::OBSTACLE_SHOW});
        const GameObject* obstacle = row.FindChild("Obstacle");
        ASSERT_NE(obstacle, nullptr);
        // The handler hides and shows the object it refers to, so the link must lead to this row's
        // own child.
        EXPECT_EQ(handler->m_Obstacle.get(), obstacle);
        EXPECT_EQ(obstacle->tag(), "Obstacle");
        EXPECT_EQ(row.GetComponent<BoxCollider>(), nullptr) << "only the obstacle itself collides";
        const auto* sprite = obstacle->GetComponent<UISprite>();
        const auto* box = obstacle->GetComponent<BoxCollider>();
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(sprite->spriteName, "Obstacle_" + std::to_string(look));
        EXPECT_FALSE(box->isTrigger);
        // The box is as wide and high as the sprite and, with its centre at zero below, lies
        // exactly over it, so the drone crashes where it sees the obstacle.
        EXPECT_EQ(box->size,
                  (Vector3{static_cast<float>(sprite->width), static_cast<float>(sprite->height), 1}))
            << "the art fills its sprite edge to edge";
        EXPECT_EQ(box->center, Vector3{});
    }
    // Looks run from 1 to kObstacleLooks, and the numbers just outside both ends throw instead of
    // picking some other template.
    EXPECT_THROW(CourseTemplates::Obstacle(0), std::out_of_range);
    EXPECT_THROW(CourseTemplates::Obstacle(CourseTemplates::kObstacleLooks + 1), std::out_of_range);
}

TEST(CourseTemplates, TheCoinIsASpinningTriggerJustInsideItsDisc) {
    const GameObject& coin = CourseTemplates::Coin().prototype();
    EXPECT_EQ(coin.tag(), "Coin");
    const auto* handler = coin.GetComponent<CoinCollectHandler>();
    const auto* sprite = coin.GetComponent<UISprite>();
    const auto* box = coin.GetComponent<BoxCollider>();
    ASSERT_NE(handler, nullptr);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(box, nullptr);
    // Both links must lead to the coin's own components, since the handler hides and shows the
    // coin through them.
    EXPECT_EQ(handler->spr_Coins.get(), sprite);
    EXPECT_EQ(handler->_BoxCollider.get(), box);
    EXPECT_EQ(subscribedTypes(coin, handler), std::vector{T::COIN_RESET});
    EXPECT_TRUE(box->isTrigger);
    // The disc is 62 of the picture's 64 units across: the box reaches no further than the
    // rim along the axes and covers more than the square inside the disc.
    const float disc = sprite->width * 62.f / 64;
    // For a sprite 64 wide the disc is 62, so the side of the box must be more than about 43.8 and
    // at most 62. A larger box would take coins the drone has not touched, a smaller one would
    // miss visible contact.
    EXPECT_LE(box->size.x, disc);
    EXPECT_GT(box->size.x, disc / std::sqrt(2.f));
    EXPECT_EQ(box->size.x, box->size.y);

    const auto* spin = coin.GetComponent<TweenRotation>();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->style, UITweener::Style::Loop);
    // Start and end look the same after a full turn, so the loop restarts without a visible jump.
    EXPECT_EQ(spin->to - spin->from, (Vector3{0, 360, 0})) << "whole turns about the vertical axis";
    EXPECT_FALSE(spin->ignoreTimeScale) << "a paused course stands still";
}

TEST(CourseTemplates, CloudsAndTheFlyingCoinOnlyDraw) {
    for (const Template* t :
         {&CourseTemplates::Cloud1(), &CourseTemplates::Cloud2(), &CourseTemplates::FlyingCoin()}) {
        // Children are searched too, because a collider or a tag on a nested object would also
        // make the piece take part in play.
        forEachObject(t->prototype(), [&](const GameObject& object) {
            EXPECT_EQ(object.GetComponent<BoxCollider>(), nullptr) << t->name();
            EXPECT_EQ(object.tag(), "Untagged") << t->name();
        });
        EXPECT_NE(t->prototype().GetComponent<UISprite>(), nullptr) << t->name();
    }
}

TEST(CourseTemplates, TheCrashEffectIsFoundByItsResourcePath) {
    CourseTemplates::Register();
    // Compares addresses: the path must lead to this very template, not to one that merely looks
    // like it. Register runs first, so the test does not rely on another having done so.
    EXPECT_EQ(Resources::LoadTemplate("FX/FX_Prefabs/fx_wall_crashing"), &CourseTemplates::WallCrashEffect());
    const GameObject& effect = CourseTemplates::WallCrashEffect().prototype();
    const auto* stars = effect.GetComponent<ParticleSystem>();
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->spriteName, "Star");
    EXPECT_GT(stars->burstCount, 0);
    EXPECT_LT(stars->lifetime, 3.1f) << "the stars are gone before the effect is destroyed";
    EXPECT_NE(effect.GetComponent<ParticleSortLayerScript>(), nullptr);
}

TEST(CourseTemplates, ADroneTouchingACoinTakesItOnceUntilCoinReset) {
    HeadlessStepper stepper;
    Log log;
    listen(T::UPDATE_COIN_COUNT, log);
    GameObject* coin = CourseTemplates::Coin().Instantiate();
    coin->transform().setLocalPosition({237, 300, 0});
    auto& handler = *coin->GetComponent<CoinCollectHandler>();
    // Just below the coin: the boxes are one unit apart.
    const float touching = 300 - (CourseLayout::kCoinColliderSize.y + CourseLayout::kDroneColliderSize.y) / 2;
    // With a coin box 50 high and a drone box 60 high, touching would be 245: the drone starts at
    // 244, one unit short, and moves to 246, one unit inside.
    DroneProbe& hero = drone({237, touching - 1, 0});
    stepper.runFrames(2);
    EXPECT_TRUE(log.empty());

    hero.transform().setLocalPosition({237, touching + 1, 0});
    stepper.runFrames(1);
    // Comparing the whole log shows that the contact sent exactly one message.
    EXPECT_EQ(log, Log{"heard:3:0"});
    EXPECT_FALSE(handler.visible());
    EXPECT_FALSE(coin->GetComponent<UISprite>()->enabled());
    // Full overlap with the hidden coin, held for two frames, must not count it again.
    hero.transform().setLocalPosition({237, 300, 0});
    stepper.runFrames(2);
    EXPECT_EQ(log.size(), 1u) << "a taken coin is not counted again";
    EXPECT_TRUE(hero.collisions.empty()) << "a coin is a trigger";

    // The drone leaves and a frame runs before the reset, so its return is a new contact with a
    // coin that is showing.
    hero.transform().setLocalPosition({0, -400, 0});
    stepper.runFrames(1);
    send(T::COIN_RESET);
    EXPECT_TRUE(handler.visible());
    EXPECT_TRUE(coin->GetComponent<UISprite>()->enabled());
    hero.transform().setLocalPosition({237, 300, 0});
    stepper.runFrames(1);
    EXPECT_EQ(log.size(), 2u) << "shown again, it can be taken again";
}

TEST(CourseTemplates, ADroneTouchingAnObstacleCollidesAndTheRowBringsItBack) {
    HeadlessStepper stepper;
    GameObject* course = GameObject::Create("Course");
    GameObject* row = CourseTemplates::Obstacle(1).Instantiate(course);
    // The row's scale shrinks or stretches the obstacle's box as well as its art, while the drone
    // stays unscaled. That is why only the obstacle's half width is multiplied by it below.
    const float scale = 0.7f * CourseLayout::kPlayAreaWidth / 480;  // the largest the course uses
    row->transform().setLocalPosition({0, 350, 0});
    row->transform().setLocalScale({scale, scale, 1});
    // Beside the obstacle's right end, at its height: one unit apart, then one unit inside.
    const float end = CourseLayout::kObstacleWidth * scale / 2 + CourseLayout::kDroneColliderSize.x / 2;
    // For an obstacle 200 wide after scaling and a drone 60 wide, end is 130: at 131 nothing may
    // happen, at 129 the collision must.
    DroneProbe& hero = drone({end + 1, 350, 0});
    stepper.runFrames(2);
    EXPECT_TRUE(hero.collisions.empty());
    hero.transform().setLocalPosition({end - 1, 350, 0});
    stepper.runFrames(1);
    EXPECT_EQ(hero.collisions, Log{"Obstacle"});

    // Knocked out, it comes back on OBSTACLE_SHOW once the drone is out of a hop's reach.
    GameObject* obstacle = row->FindChild("Obstacle");
    // Only the child is switched off. The row stays active, so its handler still hears the message
    // and can bring the obstacle back.
    obstacle->SetActive(false);
    send(T::OBSTACLE_SHOW);
    EXPECT_FALSE(obstacle->activeSelf()) << "shown on the drone";
    // Now 550 units below the row, far out of reach. No second message is sent: the handler
    // remembers the first and shows the obstacle within one frame.
    hero.transform().setLocalPosition({0, -200, 0});
    stepper.runFrames(1);
    EXPECT_TRUE(obstacle->activeSelf());
}

// A hidden obstacle comes back only where the drone cannot reach it within one hop: not
// within 120 units above or below the drone's box, nor 80 to either side; it waits until
// the drone has left that reach.
TEST(CourseTemplates, AHiddenObstacleReturnsOnlyOutsideOneHopsReachOfTheDrone) {
    // The row keeps scale 1 in this test, so the layout's sizes serve as they are.
    constexpr float kHalfWidth = CourseLayout::kObstacleWidth / 2.f,
                    kHalfHeight = CourseLayout::kObstacleHeight / 2.f;
    constexpr float kDroneHalfWidth = CourseLayout::kDroneColliderSize.x / 2,
                    kDroneHalfHeight = CourseLayout::kDroneColliderSize.y / 2;
    // Distances between centres at which the boxes just touch, so that a number added to them is
    // the gap. With an obstacle 40 high and a drone 60 high, kBelow is -50, and 119 below puts the
    // drone's centre at -169.
    constexpr float kBelow = -(kHalfHeight + kDroneHalfHeight), kBeside = kHalfWidth + kDroneHalfWidth;
    struct Case {
        const char* where;
        Vector3 drone;  // from the obstacle's centre
        bool shown;
    };
    // The cases stand one unit either side of each limit. The last two show that the obstacle is
    // held back only when the drone is within reach on both axes: at 119 below, 79 to the side
    // hides it and 81 does not.
    const Case cases[] = {
        {"119 below", {0, kBelow - 119, 0}, false},
        {"121 below", {0, kBelow - 121, 0}, true},
        {"119 above", {0, -kBelow + 119, 0}, false},
        {"121 above", {0, -kBelow + 121, 0}, true},
        {"79 to the right", {kBeside + 79, 0, 0}, false},
        {"81 to the right", {kBeside + 81, 0, 0}, true},
        {"81 to the left", {-kBeside - 81, 0, 0}, true},
        {"79 to the left and 119 below", {-kBeside - 79, kBelow - 119, 0}, false},
        {"81 to the left and 119 below", {-kBeside - 81, kBelow - 119, 0}, true},
    };
    // Stepper, row and drone are made anew for each case, so no waiting state carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        HeadlessStepper stepper;
        GameObject* course = GameObject::Create("Course");
        GameObject* row = CourseTemplates::Obstacle(2).Instantiate(course);
        row->transform().setLocalPosition({0, 700, 0});
        DroneProbe& hero = drone(Vector3{0, 700, 0} + c.drone);
        GameObject* obstacle = row->FindChild("Obstacle");
        obstacle->SetActive(false);
        stepper.runFrames(1);
        send(T::OBSTACLE_SHOW);
        // The drone does not move in these frames, so an obstacle that has to wait must still be
        // hidden after them.
        stepper.runFrames(2);
        EXPECT_EQ(obstacle->activeSelf(), c.shown);
        // Holds for the shown cases too: an obstacle that returns must not hit the drone on the
        // spot.
        EXPECT_TRUE(hero.collisions.empty());
        // A waiting obstacle shows once the drone has gone: here off the screen's foot.
        hero.transform().setLocalPosition({0, -1000, 0});
        stepper.runFrames(1);
        // For the held cases this proves that the wait ends without another message; for the
        // others, that the obstacle stays shown.
        EXPECT_TRUE(obstacle->activeSelf());
    }
}
