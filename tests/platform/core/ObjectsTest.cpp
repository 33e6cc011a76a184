/*
 * Checks the object tree and what hangs on it: activity and transforms passed down from parents,
 * lookups by type, name and tag, references that empty themselves, rotation arithmetic and the
 * order of siblings. The tests that build objects make a stepper first, since GameObject::Create
 * works on its engine, and run a frame where destruction has to take effect. The others calculate
 * on values and need no engine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "tests/support/Recorder.h"

namespace {
// Compares each axis by itself, so a failure names the one that is off; the tolerance takes up the
// rounding of float rotations.
void expectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

// Two empty types that differ in nothing but their type, which is what the lookups go by.
class Marker : public Component {};
class OtherMarker : public Component {};
}  // namespace

TEST(Objects, ActivityFollowsTheParents) {
    HeadlessStepper stepper;
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root);
    GameObject* leaf = GameObject::Create("leaf", mid);

    mid->SetActive(false);
    // An object's own flag is untouched by its parents; activeInHierarchy also needs every parent
    // to be active.
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(root->activeInHierarchy());

    leaf->SetParent(root);
    EXPECT_TRUE(leaf->activeInHierarchy()) << "moving out from under an inactive parent reactivates";
    leaf->SetParent(mid);
    EXPECT_FALSE(leaf->activeInHierarchy());
    mid->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // The leaf is below the root by way of mid, so this would close a loop; it is refused with an
    // exception.
    EXPECT_THROW(root->SetParent(leaf), std::invalid_argument);
}

TEST(Objects, WorldValuesComeThroughTheParents) {
    HeadlessStepper stepper;
    GameObject* parent = GameObject::Create("parent");
    parent->transform().setLocalPosition({100, 50, 0});
    parent->transform().setLocalScale({2, 2, 1});
    parent->transform().setLocalRotation(Quaternion::Euler({0, 0, 90}));
    GameObject* child = GameObject::Create("child", parent);
    child->transform().setLocalPosition({10, 0, 0});
    child->transform().setLocalScale({3, 1, 1});

    expectNear(child->transform().position(), {100, 70, 0});  // 10 scaled to 20, turned to +y
    // Scales multiply axis by axis: 2 * 3, 2 * 1 and 1 * 1.
    expectNear(child->transform().lossyScale(), {6, 2, 1});
    EXPECT_NEAR(child->transform().rotation().eulerAngles().z, 90, 1e-3);

    child->transform().setPosition({80, 50, 0});
    // The way back through the parent: {80, 50} less {100, 50} is {-20, 0}, turned back by 90
    // degrees gives {0, 20}, and divided by the scale of 2 gives {0, 10}.
    expectNear(child->transform().localPosition(), {0, 10, 0});
    expectNear(child->transform().position(), {80, 50, 0});

    // Without a parent, local and world position are the same, so keeping the world position
    // rewrites the local one from {0, 10, 0} to {80, 50, 0}.
    child->SetParent(nullptr, /*worldPositionStays=*/true);
    expectNear(child->transform().localPosition(), {80, 50, 0});
}

TEST(Objects, ComponentLookups) {
    HeadlessStepper stepper;
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root);
    GameObject* b = GameObject::Create("b", root);
    auto* onA = a->AddComponent<Marker>();
    auto* onB = b->AddComponent<Marker>();
    b->AddComponent<OtherMarker>();

    // GetComponent looks at the object itself; the InChildren forms go down the tree in sibling
    // order, which is why the one on "a" comes first.
    EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), onA);
    // Asking a component gives the same answer as asking the object it sits on.
    EXPECT_EQ(onB->GetComponent<OtherMarker>(), b->GetComponent<OtherMarker>());
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{onA, onB}));

    a->SetActive(false);
    // Inactive objects are skipped unless the caller passes true, as the last of these lookups
    // does.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), onB);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{onB}));
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{onA, onB}));
    EXPECT_EQ(root->FindChild("b"), b);
}

TEST(Objects, FindSeesActiveObjectsOnly) {
    HeadlessStepper stepper;
    GameObject* hero = GameObject::Create("Hero");
    GameObject* coin1 = GameObject::Create("coin", hero);
    GameObject* coin2 = GameObject::Create("coin2");
    coin1->setTag("Coin");
    coin2->setTag("Coin");

    EXPECT_EQ(GameObject::Find("Hero"), hero);
    // Find reaches below the top level: this coin is a child of the hero.
    EXPECT_EQ(GameObject::Find("coin"), coin1);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Coin"), (std::vector<GameObject*>{coin1, coin2}));
    // The first coin's own flag stays set, but its parent hides it from searches by name and by
    // tag, so the tag now leads to the second.
    hero->SetActive(false);
    EXPECT_EQ(GameObject::Find("Hero"), nullptr);
    EXPECT_EQ(GameObject::Find("coin"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Coin"), coin2);
    EXPECT_EQ(GameObject::Find("nobody"), nullptr);
}

TEST(Objects, ReferencesReadEmptyOnceTheTargetIsDestroyed) {
    HeadlessStepper stepper;
    GameObject* player = GameObject::Create("music");
    GameObject* child = GameObject::Create("child", player);
    Ref<GameObject> toPlayer = player;
    Ref<GameObject> toChild = child;
    Ref<Marker> toComponent = child->AddComponent<Marker>();
    Ref<Marker> never;

    // Takes the child and the child's component along, so the three references below all empty at
    // the end of the frame.
    Object::Destroy(player);
    EXPECT_TRUE(toPlayer) << "destruction takes effect at the end of the frame";
    stepper.runFrames(1);
    EXPECT_FALSE(toPlayer);
    EXPECT_FALSE(toChild);
    EXPECT_FALSE(toComponent);
    EXPECT_FALSE(never);
    // Using an empty reference throws instead of reaching a destroyed object; test it as a
    // condition first where the target may be gone.
    EXPECT_THROW(toPlayer->name(), MissingReferenceError);
    EXPECT_EQ(GameObject::Find("music"), nullptr);
}

TEST(Objects, DestroyingOneComponentKeepsTheObject) {
    HeadlessStepper stepper;
    std::vector<std::string> log;
    GameObject* o = GameObject::Create("o");
    Ref<Recorder> r = o->AddComponent<Recorder>(log);
    o->AddComponent<Marker>();
    Object::Destroy(r.get());
    stepper.runFrames(1);
    EXPECT_FALSE(r);
    EXPECT_NE(o->GetComponent<Marker>(), nullptr);
    // The component is destroyed before its first frame, yet that frame still gives it Start and
    // Update, since removal waits for the end.
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:OnDisable",
                                             "r:OnDestroy"}));
}

TEST(Objects, QuaternionAndEulerAgree) {
    for (Vector3 e : {Vector3{0, 0, 0}, Vector3{0, 90, 0}, Vector3{30, 45, 60}, Vector3{0, 0, 270}}) {
        const Vector3 back = Quaternion::Euler(e).eulerAngles();
        const Quaternion again = Quaternion::Euler(back);
        // Different Euler angles can describe one rotation, and a quaternion and its negative are
        // the same turn. So the angles are not compared directly: the absolute dot product is near
        // 1 when both rotations agree.
        EXPECT_NEAR(std::fabs(Quaternion::Dot(again, Quaternion::Euler(e))), 1.f, 1e-4)
            << e.x << "," << e.y << "," << e.z;
    }
    // Fixes the direction of turning: 90 degrees about z takes +x to +y.
    expectNear(Quaternion::Euler({0, 0, 90}) * Vector3{1, 0, 0}, {0, 1, 0});
    expectNear(Quaternion::Euler({0, 180, 0}) * Vector3{1, 0, 0}, {-1, 0, 0});
}

TEST(Objects, AnObjectMovesAmongItsSiblingsAndSerialsFollowTheMaking) {
    HeadlessStepper stepper;
    GameObject* parent = GameObject::Create("parent");
    for (const char* name : {"a", "b", "c", "d"}) GameObject::Create(name, parent);
    const auto order = [&] {
        std::string names;
        for (size_t i = 0; i < parent->childCount(); ++i) names += parent->child(i)->name();
        return names;
    };
    // The index is the place after the move: "a" to 3 gives bcda. One past the end means the last
    // place, as with "b" to 99, and an object's own index changes nothing.
    struct Case {
        const char* moved;
        size_t to;
        const char* expected;
    } cases[] = {
        {"d", 0, "dabc"}, {"d", 2, "abdc"}, {"a", 3, "bcda"}, {"b", 99, "acdb"}, {"c", 2, "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moved);
        // Back to a, b, c, d first.
        for (size_t i = 0; i < 4; ++i)
            parent->FindChild(std::string(1, static_cast<char>('a' + i)))->SetSiblingIndex(i);
        GameObject* moved = parent->FindChild(c.moved);
        moved->SetSiblingIndex(c.to);
        EXPECT_EQ(order(), c.expected);
        // The names are single letters, so a letter's position in the expected text is its sibling
        // index.
        EXPECT_EQ(moved->siblingIndex(), std::string(c.expected).find(c.moved));
    }
    EXPECT_LT(parent->serial(), parent->FindChild("a")->serial());
    EXPECT_LT(parent->FindChild("a")->serial(), parent->FindChild("d")->serial());
    // The serial of the object made last equals the number made so far, and all the moving among
    // siblings above has not changed it.
    EXPECT_EQ(stepper.engine().objectsMade(), parent->FindChild("d")->serial());
}
