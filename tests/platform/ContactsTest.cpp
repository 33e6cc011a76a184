/*
 * Checks when colliders report contacts and to whom, by stepping the engine without a window and
 * reading the hooks that each object's Recorder wrote into a shared log. The fixture builds boxes,
 * a test moves, switches or destroys them, runs some frames and compares the filtered log, whose
 * order counts. A contact needs a real overlap and a Rigidbody on at least one side, and both
 * sides then hear of it once. The last test changes the scene from inside a contact handler, while
 * another contact of the same frame is still waiting.
 */
#include <gtest/gtest.h>

#include "platform/backend/HeadlessStepper.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "tests/platform/Recorder.h"

using Log = std::vector<std::string>;

namespace {
class Contacts : public ::testing::Test {
protected:
    Log log;  // outlives the stepper, whose teardown still calls the hooks
    HeadlessStepper stepper;

    // Creates an object with a box centred on `at`, so it reaches half of `size` to each side.
    // `at` is local to the parent, if there is one. The Recorder writes into the fixture's log
    // under the object's name, which is the first part of the entries the tests expect.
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
    // Keeps the trigger and collision entries in the order they were logged and drops whatever
    // else the Recorder wrote, so lifecycle hooks do not disturb the comparisons.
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
    // Hero reaches 25 from the origin, the obstacle begins at x = 70 and the coin at y = 90, so
    // nothing overlaps at the start.
    BoxCollider* hero = box("Hero", {0, 0, 0}, {50, 50, 1}, false, true);
    box("Obstacle", {100, 0, 0}, {60, 60, 1}, false, false);
    box("Coin", {0, 100, 0}, {20, 20, 1}, true, false);
    stepper.runFrames(2);
    EXPECT_TRUE(contacts().empty());

    hero->transform().setLocalPosition({60, 0, 0});  // reaches the obstacle (edge at 70 - 30 = 40 < 85)
    // Three frames of lasting overlap must still give a single entry per side: the hook marks the
    // beginning of a contact and is not repeated while it holds.
    stepper.runFrames(3);
    EXPECT_EQ(contacts(), (Log{"Hero:Collision:Obstacle", "Obstacle:Collision:Hero"}));

    log.clear();
    // Hero now covers y 65 to 115 and the coin y 90 to 110. One trigger in the pair is enough to
    // make it a trigger contact for both sides, and leaving the obstacle adds nothing to the
    // filtered log.
    hero->transform().setLocalPosition({0, 90, 0});  // into the coin's trigger
    stepper.runFrames(2);
    EXPECT_EQ(contacts(), (Log{"Hero:Trigger:Coin", "Coin:Trigger:Hero"}));
}

TEST_F(Contacts, NoBodyNoContactAndTouchingEdgesDoNotCount) {
    // a covers x -5 to 5 and b covers 0 to 10, a clear overlap, but neither has a Rigidbody.
    box("a", {0, 0, 0}, {10, 10, 1}, false, false);
    box("b", {5, 0, 0}, {10, 10, 1}, false, false);
    box("c", {15, 0, 0}, {10, 10, 1}, false, true);  // its left edge meets b's right edge at x = 10
    stepper.runFrames(2);
    EXPECT_TRUE(contacts().empty());
}

TEST_F(Contacts, DisabledCollidersAndInactiveObjectsTakeNoPartUntilBack) {
    // The coin (5 to 15 on both axes) lies wholly inside the zone (-50 to 50), so only the
    // switches decide whether there is a contact.
    BoxCollider* zone = box("Zone", {0, 0, 0}, {100, 100, 1}, true, true);
    BoxCollider* coin = box("Coin", {10, 10, 0}, {10, 10, 1}, true, false);
    zone->setEnabled(false);
    coin->gameObject().SetActive(false);
    stepper.runFrames(2);
    EXPECT_TRUE(contacts().empty());

    // The coin is back but the zone's collider is still off: one side out of play is enough to
    // prevent the contact.
    coin->gameObject().SetActive(true);
    stepper.runFrames(1);
    EXPECT_TRUE(contacts().empty());
    zone->setEnabled(true);  // switched on while already overlapping
    stepper.runFrames(1);
    EXPECT_EQ(contacts(), (Log{"Zone:Trigger:Coin", "Coin:Trigger:Zone"}));

    log.clear();
    zone->setEnabled(false);
    // This frame runs with the zone off, so the overlap is interrupted before the collider comes
    // back.
    stepper.runFrames(1);
    zone->setEnabled(true);
    stepper.runFrames(1);
    EXPECT_EQ(contacts().size(), 2u) << "every switch-on over an overlap is a new contact";
}

TEST_F(Contacts, BoxesAreScaledAndPlacedThroughTheParents) {
    GameObject* course = GameObject::Create("course");
    course->transform().setLocalPosition({0, -500, 0});
    // The parent's scale doubles both the offset and the size of its child: the obstacle's centre
    // is at -500 + 2 * 240 = -20 and it covers y -30 to -10. Hero ends at -5, which leaves a gap
    // of 5. Ten units higher the obstacle covers -20 to 0 and they overlap.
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

// Takes its own object or the second obstacle out of play in the middle of contact delivery, in
// the way `action` says. Later calls are only counted, so the action happens once per Crasher.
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
        // Hero covers x -25 to 25, Left -40 to -20 and Right 20 to 40, so both obstacles overlap
        // it by 5 in the same frame. The expected log needs Left's contact to come first; Right's
        // must then be dropped, whichever of the two was taken out.
        BoxCollider* hero = box("Hero", {0, 0, 0}, {50, 50, 1}, false, true);
        auto* crasher = hero->gameObject().AddComponent<Crasher>();
        crasher->action = action;
        BoxCollider* left = box("Left", {-30, 0, 0}, {20, 20, 1}, false, false);
        BoxCollider* right = box("Right", {30, 0, 0}, {20, 20, 1}, false, false);
        crasher->secondObstacle = &right->gameObject();
        // Held as Refs and not as raw pointers, because some actions destroy one of these objects
        // before the loop below gets to it.
        const std::vector<Ref<GameObject>> all{&hero->gameObject(), &left->gameObject(),
                                               &right->gameObject()};
        stepper.runFrames(1);
        // Both sides of the contact that was delivered hear of it.
        EXPECT_EQ(contacts(), (Log{"Hero:Collision:Left", "Left:Collision:Hero"}));
        // The boxes of this action must be gone before the next one builds its own in the same
        // places, or old and new would touch.
        for (const auto& o : all) Object::Destroy(o.get());
        stepper.runFrames(1);
    }
}
