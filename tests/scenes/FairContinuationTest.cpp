#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <tuple>

#include "game/HeroScript.h"
#include "game/ObstacleHandler.h"
#include "game/ParallaxBgScript.h"
#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIViewport.h"
#include "scenes/InGameScene.h"
#include "tests/scenes/SceneDriver.h"

namespace {
constexpr long kFrameRate = 60;
constexpr std::uint32_t kSeeds = 20;
constexpr long kWatchedFrames = 4 * kFrameRate;  // after "GO"
constexpr long kSeenBefore = kFrameRate / 2;     // an obstacle crashed into was seen this long before

// The player's taps after "GO": every `every` frames, to the side given, alternating when both.
struct Pattern {
    const char* name;
    long every;  // 0: no taps at all, only the automatic hop
    bool left, right;
};
constexpr Pattern kPatterns[] = {
    {"no taps", 0, false, false},
    {"right every 20 frames", 20, false, true},
    {"left every 14 frames", 14, true, false},
    {"left and right by turns every 24 frames", 24, true, true},
};

bool onScreen(const BoxCollider& box) {
    const BoxCollider::Bounds b = box.worldBounds();
    const float h = UIViewport::kLayoutHeight / 2.f * UIRoot::kWorldUnitsPerLayoutUnit;
    return b.minY < h && b.maxY > -h;
}

// A run of the real in-game scene to a crash high enough for the save-me offer, paid with
// coins; then the continuation, watched frame by frame.
class FairContinuation {
public:
    explicit FairContinuation(std::uint32_t seed) : stepper_(options(seed)), driver_(stepper_.engine()) {
        stepper_.engine().LoadScene(InGameScene::kName);
        stepper_.runFrames(2);
        hero_ = GameObject::Find(InGameScene::kDrone)->GetComponent<HeroScript>();
    }

    // Climbs 600 units as the course's steps would, then hops right until the drone crashes.
    void CrashAndPay() {
        for (float y = -10; y >= -600; y -= 10) hero_->_ParallaxBgScript->updatePos({0, y, 0});
        for (long i = 0; i < 100 && !hero_->isDeath; ++i) {
            ASSERT_TRUE(driver_.tap("RightButton"));
            stepper_.runFrames(10);
        }
        ASSERT_TRUE(hero_->isDeath) << "no crash";
        for (long i = 0;
             i < 5 * kFrameRate && !(GameObject::Find("CoinButton") && driver_.takesPresses("CoinButton"));
             ++i)
            stepper_.runFrames(1);
        ASSERT_TRUE(driver_.tap("CoinButton"));
    }

    // Runs the continuation up to "GO" and `kWatchedFrames` after it (and on until the
    // course has climbed the 270 units after which hidden obstacles come back), tapping by
    // the pattern after "GO". Checks every frame that no obstacle comes back within a hop's
    // reach of the drone and that no crash meets an obstacle not in view half a second before.
    void Fly(const Pattern& pattern) {
        const BoxCollider& drone = *hero_->m_BoxCollider;
        std::map<const GameObject*, bool> active;
        std::map<const GameObject*, long> inViewSince;  // the obstacles in view, from that frame
        long frame = 0, afterGo = -1, taps = 0;
        float courseAtGo = 0;
        bool counted = false;
        while (true) {
            ++frame;
            if (afterGo >= 0) ++afterGo;
            if (afterGo > 0 && pattern.every > 0 && afterGo % pattern.every == 0) {
                const bool left = pattern.left && (!pattern.right || taps % 2 == 0);
                ASSERT_TRUE(driver_.tap(left ? "LeftButton" : "RightButton"));
                ++taps;
            }
            const std::map<const GameObject*, long> inViewBefore = inViewSince;
            stepper_.runFrames(1);
            const GameObject* hit = nullptr;
            scenes_test::forEachObject(stepper_.engine(), [&](GameObject& o) {
                if (!o.CompareTag("Obstacle")) return;
                const BoxCollider& box = *o.GetComponent<BoxCollider>();
                const bool now = o.activeInHierarchy();
                if (active.contains(&o) && active[&o] != now) {
                    if (now)
                        EXPECT_FALSE(ObstacleHandler::WithinReach(box, drone))
                            << "an obstacle came back within a hop of the drone in frame " << frame;
                    else
                        hit = &o;
                }
                active[&o] = now;
                if (!now || !onScreen(box))
                    inViewSince.erase(&o);
                else if (!inViewSince.contains(&o))
                    inViewSince[&o] = frame;
            });
            const bool counting = hero_->m_lbl_CountDown->gameObject().activeInHierarchy();
            if (counted && !counting && afterGo < 0) {
                afterGo = 0;
                courseAtGo = course();
            }
            counted = counted || counting;
            if (afterGo < 0) continue;
            const bool climbed = course() <= courseAtGo - 270;
            if (hero_->isDeath) {
                if (afterGo < kWatchedFrames || !climbed) {
                    ASSERT_NE(hit, nullptr) << "a crash that hid no obstacle";
                    ASSERT_TRUE(inViewBefore.contains(hit))
                        << "crashed " << afterGo << " frames after GO into an obstacle not in view";
                    EXPECT_LE(inViewBefore.at(hit), frame - kSeenBefore)
                        << "crashed " << afterGo << " frames after GO into an obstacle that had just come";
                }
                return;
            }
            if (afterGo >= kWatchedFrames && (climbed || afterGo >= 3 * kWatchedFrames)) return;
        }
    }

private:
    static HeadlessStepper::Options options(std::uint32_t seed) {
        HeadlessStepper::Options o;
        o.seed = seed;
        return o;
    }
    float course() const { return hero_->_ParallaxBgScript->transform().localPosition().y; }

    HeadlessStepper stepper_;
    scenes_test::SceneDriver driver_;
    HeroScript* hero_ = nullptr;
};

// Continuations flown on many courses with fixed inputs: what the clearing zone or the
// crash hid comes back only out of the drone's reach, and no early crash is into an
// obstacle that appeared on or right by the drone. One course and one pattern a test.
class FairContinuations : public ::testing::TestWithParam<std::tuple<std::uint32_t, size_t>> {};

TEST_P(FairContinuations, HiddenObstaclesComeBackOutOfReachAndNoEarlyCrashIsIntoTheUnseen) {
    const auto [seed, pattern] = GetParam();
    FairContinuation run(seed);
    run.CrashAndPay();
    if (HasFatalFailure()) return;
    run.Fly(kPatterns[pattern]);
}

INSTANTIATE_TEST_SUITE_P(Courses, FairContinuations,
                         ::testing::Combine(::testing::Range<std::uint32_t>(1, kSeeds + 1),
                                            ::testing::Range<size_t>(0, std::size(kPatterns))));
}  // namespace
