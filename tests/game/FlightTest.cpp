#include <gtest/gtest.h>

#include <numeric>

#include "audio/GameClips.h"
#include "game/HeroScript.h"
#include "game/InGameScript.h"
#include "game/ParallaxBgScript.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UILabel.h"
#include "tests/game/GameTestSupport.h"

namespace {
constexpr long kHopFrames = 5;  // a 0.08 s step lands on every fifth frame at 60 frames a second
constexpr long kHopSpan = 11 * kHopFrames + 1;  // the frames of one whole hop, up to its twelfth step
const std::vector<int> kHopX{5, 5, 6, 6, 6, 6, 7, 7, 7, 8, 8, 8};
const std::vector<int> kHopY{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4};

class Flight : public ::testing::Test {
protected:
    void SetUp() override {
        f.levelObjects->SetActive(false);  // an open sky: nothing to crash into
        f.runFrames(2);                    // every component has started
    }
    void place(Vector3 hero, float course = 0) {
        f.hero->transform().setLocalPosition(hero);
        f.course->transform().setLocalPosition({0, course, 0});
    }
    Vector3 hero() const { return f.hero->transform().localPosition(); }
    float course() const { return f.course->transform().localPosition().y; }
    int tapSounds() const { return f.plays(GameClips::kCorrect); }

    GameFixture f;
};

TEST_F(Flight, AHopFollowsItsTwelveStepsEveryFifthFrameThenTheFallBringsTheDroneToRest) {
    place({0, -195, 0});
    f.tapRight();
    const std::vector<Pose> moves = RecordMoves(f, 200);

    ASSERT_GE(moves.size(), 12u);
    float x = 0, y = -195;
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(testing::Message() << "hop step " << i);
        x += static_cast<float>(kHopX[i]);
        y += static_cast<float>(kHopY[i]);
        EXPECT_EQ(moves[i].hero, (Vector3{x, y, 0}));
        EXPECT_EQ(moves[i].course, 0);
        EXPECT_EQ(moves[i].frame, static_cast<long>(i) * kHopFrames);
    }
    EXPECT_EQ(moves[11].hero, (Vector3{79, -81, 0}));
    // The twelfth step comes about 0.92 s after the first, within a frame.
    EXPECT_NEAR(moves[11].frame / 60.0, 0.917, 1.0 / 60);

    // The fall reads its table from the end: 7, 8, 9, ... and is clamped at the lower limit.
    std::vector<float> fall;
    for (size_t i = 12; i < moves.size(); ++i) fall.push_back(moves[i].hero.y);
    EXPECT_EQ(fall, (std::vector<float>{-88, -96, -105, -115, -126, -138, -151, -165, -180, -195}));
    EXPECT_EQ(moves[12].frame, moves[11].frame + 1);  // the fall begins right after the hop
    EXPECT_EQ(moves.back().hero.x, 79);
    EXPECT_FALSE(f.flight->IsInvoking("UpdateFallDownPos"));
    EXPECT_FALSE(f.flight->IsInvoking("UpdateMoveUpPos"));
}

// What is drawn moves on every frame: from each step's position evenly towards the next
// step's, which it reaches in the frame of that step; the local positions keep the steps.
TEST_F(Flight, BetweenTheStepsTheDroneAndTheCourseAreDrawnMovingEvenlyTowardsTheNextStep) {
    struct Case {
        const char* what;
        float heroY, course;
    };
    const Case cases[] = {{"the drone climbs and falls", -195, 0},
                          {"the course moves, then scrolls back", 0, -300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place({0, c.heroY, 0}, c.course);
        f.runFrames(1);
        f.tapRight();
        struct Frame {
            Vector3 hero, heroDrawn;
            float course, courseDrawn;
        };
        std::vector<Frame> frames;
        for (long i = 0; i < 360; ++i) {
            f.runFrames(1);
            const Transform& h = f.hero->transform();
            const Transform& k = f.course->transform();
            frames.push_back(
                {h.localPosition(), h.drawnLocalPosition(), k.localPosition().y, k.drawnLocalPosition().y});
        }
        // The frames in which a step moved the drone or the course.
        std::vector<size_t> steps;
        for (size_t i = 0; i < frames.size(); ++i)
            if (i == 0 || frames[i].hero != frames[i - 1].hero || frames[i].course != frames[i - 1].course)
                steps.push_back(i);
        ASSERT_GT(steps.size(), 20u);
        EXPECT_EQ(steps.front(), 0u) << "the tap moves the drone in the frame it arrives";
        for (size_t n = 0; n + 1 < steps.size(); ++n) {
            const Frame& from = frames[steps[n]];
            const Frame& to = frames[steps[n + 1]];
            EXPECT_EQ(from.heroDrawn, from.hero) << "at step " << n;
            EXPECT_EQ(from.courseDrawn, from.course) << "at step " << n;
            // The hop's steps come 0.08 s apart; the fall's first step follows the hop's last.
            const double span = steps[n + 1] - steps[n] == 1 ? 0 : InGameScript::kStepDelay * 60;
            for (size_t i = steps[n] + 1; i < steps[n + 1]; ++i) {
                SCOPED_TRACE(testing::Message() << "frame " << i << " after step " << n);
                const auto along = static_cast<float>(static_cast<double>(i - steps[n]) / span);
                EXPECT_EQ(frames[i].hero, from.hero);
                EXPECT_NEAR(frames[i].heroDrawn.x, from.hero.x + (to.hero.x - from.hero.x) * along, 1e-3);
                EXPECT_NEAR(frames[i].heroDrawn.y, from.hero.y + (to.hero.y - from.hero.y) * along, 1e-3);
                EXPECT_NEAR(frames[i].courseDrawn, from.course + (to.course - from.course) * along, 1e-3);
                EXPECT_TRUE(frames[i].heroDrawn != frames[i - 1].heroDrawn ||
                            frames[i].courseDrawn != frames[i - 1].courseDrawn)
                    << "nothing drawn moved";
            }
        }
        // At rest it is drawn where it stands.
        EXPECT_EQ(frames.back().heroDrawn, frames.back().hero);
        EXPECT_EQ(frames.back().courseDrawn, frames.back().course);
        EXPECT_EQ(frames.back().hero.y, InGameScript::HeroLowerLimit);
    }
}

TEST_F(Flight, AboveTheUpperLimitTheCourseMovesInsteadOfTheDrone) {
    struct Case {
        float startY;
        float endHeroY, endCourse;
    };
    const Case cases[] = {
        {-195, -81, 0},  // all below the limit: the drone climbs 114
        {0, 0, -114},    // at the limit: the course takes the whole climb
        {-5, 0, -99},    // the first step overshoots to 10, the rest moves the course
        {-84, 0, -30},   // seven steps reach 0, five move the course
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drone starting at " << c.startY);
        place({0, c.startY, 0});
        f.tapLeft();
        const std::vector<Pose> moves = RecordMoves(f, kHopSpan);
        ASSERT_EQ(moves.size(), 12u);
        EXPECT_EQ(moves.back().hero, (Vector3{-79, c.endHeroY, 0}));
        EXPECT_EQ(moves.back().course, c.endCourse);
        if (c.startY == -5) {
            EXPECT_EQ(moves.front().hero.y, 10);  // not clamped on the way up
        }
        f.flight->StartRoutine(f.flight->StopFallDown(0));
        f.runFrames(2);
    }
}

TEST_F(Flight, TheDroneStopsAtHalfThePlayAreaLessHalfItsSprite) {
    EXPECT_EQ(f.flight->halfWidth(), 300);
    struct Case {
        float startX;
        bool right;
        float firstX, endX;
    };
    const Case cases[] = {
        {297, true, 300, 300}, {-297, false, -300, -300}, {300, true, 300, 300}, {250, true, 255, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from x " << c.startX << (c.right ? " right" : " left"));
        place({c.startX, -195, 0});
        c.right ? f.tapRight() : f.tapLeft();
        const std::vector<Pose> moves = RecordMoves(f, kHopSpan);
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(moves.front().hero.x, c.firstX);
        EXPECT_EQ(moves.back().hero.x, c.endX);
    }
}

TEST_F(Flight, AFallBringsTheCourseBackToZeroBeforeTheDroneDrops) {
    place({0, -84, 0});
    f.tapRight();
    const std::vector<Pose> moves = RecordMoves(f, 300);
    ASSERT_GE(moves.size(), 17u);
    ASSERT_EQ(moves[11].course, -30);
    ASSERT_EQ(moves[11].hero.y, 0);

    std::vector<std::pair<float, float>> fall;  // (course, drone y)
    for (size_t i = 12; i < moves.size(); ++i) fall.emplace_back(moves[i].course, moves[i].hero.y);
    const std::vector<std::pair<float, float>> expected{
        {-23, 0},  {-15, 0},  {-6, 0},   {0, 0},  // 7, 8, 9, then 10 clamped at 0
        {0, -11},  {0, -23},  {0, -36},  {0, -50},  {0, -65}, {0, -83}, {0, -104},  // 11 ... 21
        {0, -129}, {0, -154}, {0, -179}, {0, -195},                                 // 25 each, clamped
    };
    EXPECT_EQ(fall, expected);
    for (size_t i = 13; i < moves.size(); ++i) EXPECT_EQ(moves[i].frame - moves[i - 1].frame, kHopFrames);
    EXPECT_FALSE(f.flight->IsInvoking("UpdateFallDownPos"));
}

TEST_F(Flight, ATapDuringAHopRestartsItInTheNewDirectionAndATapDuringAFallStopsIt) {
    place({0, -195, 0});
    f.tapRight();
    f.runFrames(3 * kHopFrames);  // steps 0-2 right
    f.tapLeft();
    const std::vector<Pose> moves = RecordMoves(f, kHopSpan);
    ASSERT_EQ(moves.size(), 12u);
    // 16 right, then a whole hop to the left from there (and still climbing: 42 + 114).
    EXPECT_EQ(moves.back().hero, (Vector3{16 - 79, -195 + 42 + 114, 0}));

    f.runFrames(3 * kHopFrames);  // falling
    ASSERT_TRUE(f.flight->IsInvoking("UpdateFallDownPos"));
    const float fallingAt = hero().y;
    f.tapRight();
    f.runFrames(1);
    EXPECT_FALSE(f.flight->IsInvoking("UpdateFallDownPos"));
    EXPECT_EQ(hero().y, fallingAt + 15);
}

TEST(FlightLockout, TheTapSoundPlaysAtMostOncePerLockout) {
    struct Case {
        const char* name;
        std::vector<double> tapsAt;  // seconds after the first tap
        int sounds;
    };
    const Case cases[] = {
        {"two taps 0.5 s apart", {0, 0.5}, 1},
        {"two taps 1.1 s apart", {0, 1.1}, 2},
        {"a fast series", {0, 0.2, 0.4, 0.6, 0.8}, 1},
        // The second tap comes while the last lockout step of the first is still waiting, so
        // two chains count the next lockout down together and it ends after about 0.5 s.
        {"overlapping chains", {0, 1.05, 1.65}, 3},
        {"after the lockout ended one chain takes a second", {0, 1.2, 1.7}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture g;
        g.runFrames(2);
        g.hero->transform().setLocalPosition({0, -195, 0});
        long frame = 0;
        for (double at : c.tapsAt) {
            const long due = std::lround(at * 60);
            g.runFrames(due - frame);
            frame = due;
            g.tapRight();
        }
        g.runFrames(1);
        EXPECT_EQ(g.plays(GameClips::kCorrect), c.sounds);
    }
}

TEST(FlightMusic, EveryAcceptedTapLowersTheMusic) {
    GameFixture::Options withMusic;
    withMusic.withMusic = true;
    GameFixture g(withMusic);
    g.runFrames(2);
    g.tapLeft();
    g.runFrames(1);
    g.runSeconds(0.5);
    g.tapRight();
    g.runFrames(1);
    int lowered = 0;
    for (const auto& e : g.audio().entries())
        if (e.kind == HeadlessAudioBackend::Kind::Volume) {
            EXPECT_FLOAT_EQ(e.volume, 0.3f);
            ++lowered;
        }
    EXPECT_EQ(lowered, 2);  // also for the tap that played no sound
}

TEST_F(Flight, WithoutTheMusicPlayerTapsStillHop) {
    ASSERT_EQ(GameObject::Find("LoopBGSoundManager"), nullptr);
    place({0, -195, 0});
    f.tapLeft();
    f.runFrames(1);
    EXPECT_EQ(hero(), (Vector3{-5, -180, 0}));
    EXPECT_EQ(tapSounds(), 1);
}

TEST_F(Flight, BothArrowKeysInOneFrameLeaveARightHop) {
    place({0, -195, 0});
    f.stepper().pressKey(KeyCode::LeftArrow);
    f.stepper().pressKey(KeyCode::RightArrow);
    const std::vector<Pose> moves = RecordMoves(f, kHopSpan);
    ASSERT_EQ(moves.size(), 12u);
    EXPECT_EQ(moves.back().hero, (Vector3{79, -81, 0}));
    EXPECT_EQ(tapSounds(), 1);
}

TEST_F(Flight, WhileThePauseScreenShowsTapsAndKeysChangeNothing) {
    place({0, -195, 0});
    f.pauseScreen->SetActive(true);
    f.tapLeft();
    f.runFrames(1);
    f.stepper().pressKey(KeyCode::RightArrow);
    f.runFrames(1);
    f.stepper().pressKey(KeyCode::LeftArrow);
    f.runFrames(20);
    EXPECT_EQ(hero(), (Vector3{0, -195, 0}));
    EXPECT_EQ(tapSounds(), 0);
    EXPECT_FALSE(f.flight->IsInvoking("UpdateMoveUpPos"));

    f.pauseScreen->SetActive(false);
    f.stepper().pressKey(KeyCode::LeftArrow);
    f.runFrames(1);
    EXPECT_EQ(hero(), (Vector3{-5, -180, 0}));
    EXPECT_EQ(tapSounds(), 1);
}

TEST_F(Flight, ACrashInMidHopTurnsTheNextStepIntoAFallThatStopsOneSecondLater) {
    place({0, -195, 0}, -500);  // high up: the fall first scrolls the course back
    f.tapRight();
    f.runFrames(3 * kHopFrames);
    const Vector3 crashedAt = hero();
    // The crash, as an obstacle collision delivers it.
    GameObject* obstacle = GameObject::Create("Obstacle", f.root);
    obstacle->setTag("Obstacle");
    f.heroScript->OnCollisionEnter(*obstacle);
    ASSERT_TRUE(f.heroScript->isDeath);

    const std::vector<Pose> moves = RecordMoves(f, 57);
    ASSERT_FALSE(moves.empty());
    // The next hop step moves nothing; the fall starts in the frame after it.
    EXPECT_EQ(moves.front().frame, 1);
    EXPECT_EQ(moves.front().hero, crashedAt);
    EXPECT_EQ(moves.front().course, -500 + 7);
    EXPECT_TRUE(f.flight->IsInvoking("UpdateFallDownPos"));
    // One second of game time after the crash the fall stops where it is.
    f.runFrames(4);
    EXPECT_FALSE(f.flight->IsInvoking("UpdateFallDownPos"));
    EXPECT_FALSE(f.flight->IsInvoking("UpdateMoveUpPos"));
    const float stoppedAt = course();
    EXPECT_LT(stoppedAt, 0);
    f.runSeconds(1);
    EXPECT_EQ(course(), stoppedAt);

    // A tap on a dead drone still sounds, and its hop step turns straight into a fall.
    f.tapLeft();
    const std::vector<Pose> after = RecordMoves(f, 3);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front().hero, crashedAt);
    EXPECT_EQ(after.front().course, stoppedAt + 7);
    EXPECT_EQ(tapSounds(), 2);
}

TEST_F(Flight, ReSetPutsTheCourseBackWithoutBuildingOrScoring) {
    f.world->updatePos({0, -500, 0});
    const size_t rows = f.rows().size();
    f.flight->ReSet();
    EXPECT_EQ(course(), 0);
    EXPECT_EQ(f.rows().size(), rows);
    f.runSeconds(0.6);
    EXPECT_EQ(f.levelCount->text, "0");
}
}  // namespace
