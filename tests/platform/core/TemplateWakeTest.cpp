/*
 * Checks what Instantiate does when one component's Awake throws: the exception comes out with its
 * own type and text, the sibling in the same batch is still woken and enabled, and a later
 * template works as before.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/headless/HeadlessStepper.h"

TEST(Templates, AnAwakeThatThrowsReachesTheCallerAsItself) {
    HeadlessStepper stepper;
    struct Miswired : Component {
        void Awake() override { throw std::runtime_error("entry 2 is not set"); }
    };
    struct Sibling : Component {
        bool awake = false, enabled = false;
        void Awake() override { awake = true; }
        void OnEnable() override { enabled = true; }
    };
    // Captured by the build function, since an Instantiate that throws returns nothing through
    // which the sibling could be found.
    Sibling* sibling = nullptr;
    const Template broken("broken", [&](GameObject& root) {
        // Added before Sibling, so a batch that stopped at the throw would leave the sibling's
        // flags false.
        root.AddComponent<Miswired>();
        sibling = root.AddComponent<Sibling>();
    });
    try {
        broken.Instantiate();
        ADD_FAILURE() << "the failing Awake went unnoticed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "entry 2 is not set");
    }
    EXPECT_TRUE(sibling->awake && sibling->enabled) << "the rest of the batch still wakes";
    struct Fine : Component {
        bool awake = false;
        void Awake() override { awake = true; }
    };
    Fine* fine = nullptr;
    const Template good("good", [&](GameObject& root) { fine = root.AddComponent<Fine>(); });
    good.Instantiate();
    EXPECT_TRUE(fine->awake) << "the next template builds and wakes as usual";
}
