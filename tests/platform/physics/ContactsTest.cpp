#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/physics/BoxCollider.h"
#include "tests/support/Recorder.h"

using Log = std::vector<std::string>;

namespace {
class Contacts : public ::testing::Test {
protected:
    Log log;  // outlives the stepper, whose teardown still calls the hooks
    HeadlessStepper stepper;

    BoxCollider* box(const std::string& name, Vector3 at, Vector3 size, bool trigger, bool body,
                     GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->transform().setLocalPosition(at);
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        if (body) o->AddComponent<Rigidbody>();
        o->AddComponent<Recorder>(log, name);
        return c;
    }
    Log contacts() const {
        Log out;
        for (const auto& e : log)
            if (e.find("Trigger") != std::string::npos || e.find("Collision") != std::string::npos)
                out.push_back(e);
        return out;
    }
};
}  // namespace

TEST_F(Contacts, OverlapGivesOneEnterToBothSides) {
    BoxCollider* hero = box("Hero", {0, 0, 0}, {50, 50, 1}, false, true);
    box("Obstacle", {100, 0, 0}, {60, 60, 1}, false, false);
    box("Coin", {0, 100, 0}, {20, 20, 1}, true, false);
    stepper.runFrames(2);
    EXPECT_TRUE(contacts().empty());

    hero->transform().setLocalPosition({60, 0, 0});  // reaches the obstacle (edge at 70 - 30 = 40 < 85)
    stepper.runFrames(3);
    EXPECT_EQ(contacts(), (Log{"Hero:Collision:Obstacle", "Obstacle:Collision:Hero"}));

    log.clear();
    hero->transform().setLocalPosition({0, 90, 0});  // into the coin's trigger
    stepper.runFrames(2);
    EXPECT_EQ(contacts(), (Log{"Hero:Trigger:Coin", "Coin:Trigger:Hero"}));
}

TEST_F(Contacts, NoBodyNoContactAndTouchingEdgesDoNotCount) {
    box("a", {0, 0, 0}, {10, 10, 1}, false, false);
    box("b", {5, 0, 0}, {10, 10, 1}, false, false);
    box("c", {15, 0, 0}, {10, 10, 1}, false, true);  // its left edge meets b's right edge at x = 10
    stepper.runFrames(2);
    EXPECT_TRUE(contacts().empty());
}

TEST_F(Contacts, DisabledCollidersAndInactiveObjectsTakeNoPartUntilBack) {
    BoxCollider* zone = box("Zone", {0, 0, 0}, {100, 100, 1}, true, true);
    BoxCollider* coin = box("Coin", {10, 10, 0}, {10, 10, 1}, true, false);
    zone->setEnabled(false);
    coin->gameObject().SetActive(false);
    stepper.runFrames(2);
    EXPECT_TRUE(contacts().empty());

    coin->gameObject().SetActive(true);
    stepper.runFrames(1);
    EXPECT_TRUE(contacts().empty());
    zone->setEnabled(true);  // switched on while already overlapping
    stepper.runFrames(1);
    EXPECT_EQ(contacts(), (Log{"Zone:Trigger:Coin", "Coin:Trigger:Zone"}));

    log.clear();
    zone->setEnabled(false);
    stepper.runFrames(1);
    zone->setEnabled(true);
    stepper.runFrames(1);
    EXPECT_EQ(contacts().size(), 2u) << "every switch-on over an overlap is a new contact";
}

TEST_F(Contacts, BoxesAreScaledAndPlacedThroughTheParents) {
    GameObject* course = GameObject::Create("course");
    course->transform().setLocalPosition({0, -500, 0});
    course->transform().setLocalScale({2, 2, 1});
    box("Hero", {0, 0, 0}, {10, 10, 1}, false, true);
    box("Obstacle", {0, 240, 0}, {10, 10, 1}, false, false, course);  // world y -20, half height 10
    stepper.runFrames(1);
    EXPECT_TRUE(contacts().empty());
    course->transform().setLocalPosition({0, -490, 0});  // world y -10: the boxes meet
    stepper.runFrames(1);
    EXPECT_EQ(contacts(), (Log{"Hero:Collision:Obstacle", "Obstacle:Collision:Hero"}));
}

namespace {
// The bounds from the transforms' own arithmetic: the world centre of the box and its
// half size through the world scale.
BoxCollider::Bounds boundsFromTransforms(const BoxCollider& box) {
    const Vector3 c = box.transform().TransformPoint(box.center);
    const Vector3 s = box.transform().lossyScale();
    const float hx = std::fabs(s.x * box.size.x) * 0.5f, hy = std::fabs(s.y * box.size.y) * 0.5f;
    return {c.x - hx, c.y - hy, c.x + hx, c.y + hy};
}

bool sameBits(const BoxCollider::Bounds& a, const BoxCollider::Bounds& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

// The contacts place every box in one walk up its parents; that must give the very bits
// the transforms give (contacts at the edges and replays depend on them), for turned,
// mirrored, oddly scaled and deep chains alike, and tell bodies the same way.
TEST_F(Contacts, APlacementIsTheTransformsBoundsToTheBit) {
    struct Level {
        Vector3 position, scale, euler;
    };
    const std::vector<Level> levels = {{{0.1f, -1e5f, 0}, {1, 1, 1}, {0, 0, 0}},
                                       {{-0.f, 3.3f, 7}, {0.3f, 1.7f, 2}, {0, 0, 33}},
                                       {{12.5f, 1e5f + 0.3f, -0.f}, {-1, 1, 1}, {0, 0, 0}},
                                       {{1, 2, 3}, {1e-3f, 1e3f, 1}, {10, 200, 30}},
                                       {{-7, 0, 0}, {1, -2, 1}, {0, 90, 0}}};
    GameObject* parent = nullptr;
    std::vector<BoxCollider*> boxes;
    for (int depth = 0; depth < 40; ++depth) {  // past the depth whose scales the walk notes
        const Level& l = levels[depth % levels.size()];
        GameObject* o = GameObject::Create("level" + std::to_string(depth), parent);
        o->transform().setLocalPosition(l.position);
        o->transform().setLocalScale(l.scale);
        o->transform().setLocalEulerAngles(l.euler);
        if (depth == 7) o->AddComponent<Rigidbody>();
        auto* b = o->AddComponent<BoxCollider>();
        b->size = {3 + depth * 0.1f, 5, 1};
        b->center = {depth % 3 ? 0.f : 1.5f, -0.25f, 0};
        boxes.push_back(b);
        parent = o;
    }
    for (BoxCollider* b : boxes) {
        const BoxCollider::Placement p = b->placement();
        EXPECT_TRUE(sameBits(p.bounds, boundsFromTransforms(*b))) << b->gameObject().name();
        EXPECT_TRUE(sameBits(b->worldBounds(), p.bounds)) << b->gameObject().name();
        EXPECT_EQ(p.body, b->hasBody()) << b->gameObject().name();
    }
    EXPECT_FALSE(boxes[6]->placement().body);
    EXPECT_TRUE(boxes[7]->placement().body);
}

namespace {
// What the drone's handler does on its first contact of the frame.
enum class OnFirstContact {
    SwitchOwnColliderOff,
    DeactivateSelf,
    DestroySelf,
    DestroyCollider,
    DeactivateOther,
    DestroyOther,
    SwitchOtherColliderOff
};

struct Crasher : Component {
    OnFirstContact action{};
    GameObject* secondObstacle = nullptr;
    int contacts = 0;
    void OnCollisionEnter(GameObject&) override {
        if (++contacts > 1) return;
        switch (action) {
            case OnFirstContact::SwitchOwnColliderOff:
                GetComponent<BoxCollider>()->setEnabled(false);
                break;
            case OnFirstContact::DeactivateSelf:
                gameObject().SetActive(false);
                break;
            case OnFirstContact::DestroySelf:
                Object::Destroy(&gameObject());
                break;
            case OnFirstContact::DestroyCollider:
                Object::Destroy(GetComponent<BoxCollider>());
                break;
            case OnFirstContact::DeactivateOther:
                secondObstacle->SetActive(false);
                break;
            case OnFirstContact::DestroyOther:
                Object::Destroy(secondObstacle);
                break;
            case OnFirstContact::SwitchOtherColliderOff:
                secondObstacle->GetComponent<BoxCollider>()->setEnabled(false);
                break;
        }
    }
};
}  // namespace

TEST_F(Contacts, AColliderThatAnEarlierHandlerTookOutOfPlayHearsNoMoreThatFrame) {
    for (auto action :
         {OnFirstContact::SwitchOwnColliderOff, OnFirstContact::DeactivateSelf, OnFirstContact::DestroySelf,
          OnFirstContact::DestroyCollider, OnFirstContact::DeactivateOther, OnFirstContact::DestroyOther,
          OnFirstContact::SwitchOtherColliderOff}) {
        SCOPED_TRACE(static_cast<int>(action));
        log.clear();
        BoxCollider* hero = box("Hero", {0, 0, 0}, {50, 50, 1}, false, true);
        auto* crasher = hero->gameObject().AddComponent<Crasher>();
        crasher->action = action;
        BoxCollider* left = box("Left", {-30, 0, 0}, {20, 20, 1}, false, false);
        BoxCollider* right = box("Right", {30, 0, 0}, {20, 20, 1}, false, false);
        crasher->secondObstacle = &right->gameObject();
        const std::vector<Ref<GameObject>> all{&hero->gameObject(), &left->gameObject(),
                                               &right->gameObject()};
        stepper.runFrames(1);
        // Both sides of the contact that was delivered hear of it.
        EXPECT_EQ(contacts(), (Log{"Hero:Collision:Left", "Left:Collision:Hero"}));
        for (const auto& o : all) Object::Destroy(o.get());
        stepper.runFrames(1);
    }
}

// Contacts that begin in the same frame reach their handlers in the order of the tree, not in
// the order the colliders were switched on (an object made again comes back in its place).
TEST_F(Contacts, ContactsOfOneFrameArriveInTheOrderOfTheTree) {
    GameObject* course = GameObject::Create("course");
    BoxCollider* first = box("first", {0, 0, 0}, {10, 10, 1}, true, false, course);
    box("second", {0, 0, 0}, {10, 10, 1}, true, false, course);
    BoxCollider* third = box("third", {0, 0, 0}, {10, 10, 1}, true, false, course);
    // Switched on again: registered after the others.
    first->setEnabled(false);
    third->setEnabled(false);
    third->setEnabled(true);
    first->setEnabled(true);
    BoxCollider* zone = box("zone", {500, 0, 0}, {50, 50, 1}, true, true);
    stepper.runFrames(2);
    zone->transform().setLocalPosition({0, 0, 0});
    stepper.runFrames(1);
    Log heard;
    for (const auto& e : contacts())
        if (e.starts_with("zone:")) heard.push_back(e);
    EXPECT_EQ(heard, (Log{"zone:Trigger:first", "zone:Trigger:second", "zone:Trigger:third"}));
}
