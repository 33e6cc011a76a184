/*
 * Runs the hitbox overlay over a small physics scene: a drone with a body and a wider obstacle,
 * both under a UIRoot. The fixture passes each collision that the engine's contacts report on to
 * NoteCollision, and Boxes joins the obstacle noted there with the colliders that are enabled now.
 * The tests check rectangles, colours and order, and how long a hit obstacle stays outlined.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/hitbox/HitboxOverlay.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/UIRoot.h"
#include "tests/support/Crasher.h"
#include "tests/support/RecordingCanvas.h"

namespace {
constexpr Color kObstacle{1, 0, 0, 1};
constexpr Color kDrone{0, 1, 0, 1};

struct Fixture {
    HeadlessStepper stepper;
    HitboxOverlay overlay;
    GameObject* root;
    BoxCollider* drone;
    BoxCollider* obstacle;

    Fixture() {
        root = GameObject::Create("UI Root");
        root->AddComponent<UIRoot>();
        drone = Box("Hero", "Player", {0, -200, 0}, {100, 60, 1});
        drone->gameObject().AddComponent<Rigidbody>();
        // The collision test relies on the state after a hit: the obstacle is inactive and the
        // drone's collider is off.
        drone->gameObject().AddComponent<Crasher>();
        obstacle = Box("Row", "Obstacle", {120, 100, 0}, {200, 60, 1});
        obstacle->gameObject().transform().setLocalScale({1.5f, 1, 1});
        overlay.tagColors = {{"Obstacle", kObstacle}, {"Player", kDrone}};
        // The observer captures this fixture's address, so the fixture must stay where it was
        // built while the engine can still report collisions.
        stepper.engine().contacts().setCollisionObserver(
            [this](const BoxCollider& a, const BoxCollider& b) { overlay.NoteCollision(a, b); });
    }
    // Makes a collider without a Rigidbody; callers add one where the box has to count as a body.
    // Position and size are local, so a scale set later stretches the box.
    BoxCollider* Box(const char* name, const char* tag, Vector3 at, Vector3 size) {
        GameObject* o = GameObject::Create(name, root);
        o->setTag(tag);
        o->transform().setLocalPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }
};

void expectRect(const UIRect& r, float xMin, float yMin, float xMax, float yMax) {
    EXPECT_NEAR(r.xMin, xMin, 0.01f);
    EXPECT_NEAR(r.yMin, yMin, 0.01f);
    EXPECT_NEAR(r.xMax, xMax, 0.01f);
    EXPECT_NEAR(r.yMax, yMax, 0.01f);
}

TEST(HitboxOverlay, OutlinesEveryEnabledColliderInLayoutUnitsByTag) {
    Fixture f;
    f.stepper.runFrames(1);
    auto boxes = f.overlay.Boxes(f.stepper.engine());
    ASSERT_EQ(boxes.size(), 2u);
    expectRect(boxes[0].rect, -50, -230, 50, -170);
    EXPECT_EQ(boxes[0].color, kDrone);
    // Centre 120, width 200 * 1.5 = 300, so x runs from 120 - 150 = -30 to 270; the height keeps
    // its 60 around y = 100.
    expectRect(boxes[1].rect, -30, 70, 270, 130);  // scaled by 1.5 across
    EXPECT_EQ(boxes[1].color, kObstacle);

    RecordingCanvas canvas;
    // The visible flag holds back Draw only: Boxes has just returned both boxes while the overlay
    // was hidden.
    f.overlay.Draw(canvas, f.stepper.engine());
    EXPECT_TRUE(canvas.calls.empty()) << "hidden until switched on";
    f.overlay.visible = true;
    f.overlay.Draw(canvas, f.stepper.engine());
    EXPECT_EQ(canvas.calls.size(), 8u);  // four edges a box

    // No frame is run after this: Boxes reads the enabled state when it is called.
    f.obstacle->setEnabled(false);
    EXPECT_EQ(f.overlay.Boxes(f.stepper.engine()).size(), 1u);
}

TEST(HitboxOverlay, TheObstacleHitStaysOutlinedUntilTheBodyIsOnAgain) {
    Fixture f;
    f.stepper.runFrames(1);
    // The drone now covers x 70 to 170 and y 60 to 120, which overlaps the row's y 70 to 130.
    f.drone->gameObject().transform().setLocalPosition({120, 90, 0});  // into the row
    f.stepper.runFrames(1);
    ASSERT_FALSE(f.obstacle->gameObject().activeSelf());
    auto boxes = f.overlay.Boxes(f.stepper.engine());
    ASSERT_EQ(boxes.size(), 1u) << "only the pinned obstacle: the drone's collider is off";
    expectRect(boxes[0].rect, -30, 70, 270, 130);
    EXPECT_EQ(boxes[0].color, kObstacle);

    // The outline does not run out with time: 30 frames later it is still there.
    f.stepper.runFrames(30);
    EXPECT_EQ(f.overlay.Boxes(f.stepper.engine()).size(), 1u);
    // The obstacle is still inactive here, so its outline goes and the one box left is the
    // drone's.
    f.drone->setEnabled(true);  // the next run
    boxes = f.overlay.Boxes(f.stepper.engine());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].color, kDrone);
}
// The colour is chosen in this order: the tag's own colour, then for a collider with a body the
// trigger or the solid colour, then the colour for others. The boxes come in the order the objects
// were made: drone, obstacle, zone, cloud, tagged.
TEST(HitboxOverlay, ColliderWithoutATagColourIsColouredByWhatItIs) {
    constexpr Color kSolidBody{0, 0, 1, 1}, kTriggerBody{1, 1, 0, 1}, kOther{0.5f, 0.5f, 0.5f, 1};
    Fixture f;
    f.overlay.solidBodyColor = kSolidBody;
    f.overlay.triggerBodyColor = kTriggerBody;
    f.overlay.otherColor = kOther;
    f.drone->gameObject().setTag("Untagged");
    BoxCollider* zone = f.Box("GodModeScript", "Untagged", {0, 300, 0}, {50, 50, 1});
    zone->gameObject().AddComponent<Rigidbody>();
    zone->isTrigger = true;
    f.Box("Cloud", "Untagged", {0, 500, 0}, {50, 50, 1});
    BoxCollider* tagged = f.Box("Tagged", "Obstacle", {0, -500, 0}, {50, 50, 1});
    tagged->gameObject().AddComponent<Rigidbody>();
    f.stepper.runFrames(1);
    const auto boxes = f.overlay.Boxes(f.stepper.engine());
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].color, kSolidBody) << "the drone: a body's solid collider";
    EXPECT_EQ(boxes[1].color, kObstacle) << "a tag with a colour";
    EXPECT_EQ(boxes[2].color, kTriggerBody) << "a clearing zone: a body's trigger";
    EXPECT_EQ(boxes[3].color, kOther) << "neither a body nor a tag with a colour";
    EXPECT_EQ(boxes[4].color, kObstacle) << "the tag wins over the kind";
}
}  // namespace
