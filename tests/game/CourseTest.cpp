/*
 * Checks how the course is built and scored as the drone climbs: rows of obstacles, coin groups,
 * clouds, the background strip and the distance and best-score labels. The course moves down while
 * the drone stays, so a course position of -500 stands for 500 units climbed, and building reaches
 * 1000 units further. The tests pass such positions straight to the world object, then count and
 * locate what was placed. Labels count towards their values over time, so those tests also step
 * the clock and look at them midway and at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/ObstacleHandler.h"
#include "game/ParallaxBgScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UITexture.h"
#include "platform/ui/UIWidget.h"
#include "storage/Settings.h"
#include "tests/game/GameTestSupport.h"

namespace {
class Course : public ::testing::Test {
protected:
    // The first stretch is built in these frames, so a test that has to change the play area or
    // the best score beforehand uses a GameFixture of its own and not this class.
    void SetUp() override { f.runFrames(2); }

    // One entry for each obstacle and not for each row: a row has two, so its height appears
    // twice.
    std::vector<float> rowHeights() const {
        std::vector<float> heights;
        for (GameObject* row : f.rows()) heights.push_back(row->transform().localPosition().y);
        return heights;
    }
    // Compares x exactly, which works because coins are placed at whole numbers that a float holds
    // without rounding.
    std::vector<float> coinHeightsAt(float x) const {
        std::vector<float> heights;
        for (GameObject* c : f.coins())
            if (c->transform().localPosition().x == x) heights.push_back(c->transform().localPosition().y);
        return heights;
    }
    void moveTo(float y) { f.world->updatePos({0, y, 0}); }

    GameFixture f;
};

TEST_F(Course, TheFirstStretchHasThreeRowsFourCloudsAndA2000UnitStrip) {
    EXPECT_EQ(rowHeights(), (std::vector<float>{1, 1, 350, 350, 700, 700}));
    EXPECT_EQ(f.background->height, 2000);
    EXPECT_EQ(f.world->iMaxDistance, 1000);

    // Each row fills two of the three lanes and puts its coins in the third.
    const std::vector<float> lanes{-237, 0, 237};
    for (float y : {1.f, 350.f, 700.f}) {
        SCOPED_TRACE(testing::Message() << "row at " << y);
        // Collects the lanes of the two obstacles and of the coins around them. Two obstacles can
        // fill two lanes at most, so all three appear only if coins stand in a free one. The
        // distance of 46 is that of the outer coins in a group of three, and the duplicates such a
        // group leaves are dropped below.
        std::vector<float> taken;
        for (GameObject* row : f.rows())
            if (row->transform().localPosition().y == y) taken.push_back(row->transform().localPosition().x);
        for (GameObject* c : f.coins())
            if (std::fabs(c->transform().localPosition().y - y) <= 46)
                taken.push_back(c->transform().localPosition().x);
        std::ranges::sort(taken);
        taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
        EXPECT_EQ(taken, lanes);
    }

    const std::vector<GameObject*> clouds = f.clouds();
    ASSERT_EQ(clouds.size(), 4u);
    const float bases[] = {230, 460, 690, 920};
    for (size_t i = 0; i < clouds.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "cloud " << i);
        // Where it was placed: the start of its drift.
        const auto* drift = clouds[i]->GetComponent<TweenPosition>();
        ASSERT_NE(drift, nullptr);
        const Vector3 at = drift->from;
        // The offset from the cloud's multiple of 230, which also decides the drift: 12 gives
        // -200, 7 gives 200. A negative odd offset such as -3 has the remainder -1, which is not 0
        // either, so it goes right as well.
        const int dy = static_cast<int>(at.y - bases[i]);
        EXPECT_GE(dy, -50);
        EXPECT_LT(dy, 50);
        EXPECT_GE(at.x, -288);
        EXPECT_LT(at.x, 288);
        EXPECT_EQ(clouds[i]->transform().localScale(), (Vector3{0.5f, 0.5f, 1}));
        EXPECT_EQ(clouds[i]->GetComponent<UISprite>()->depth, 0);
        // Drifting 200 units, left for an even offset and right for an odd one, and back, forever.
        EXPECT_EQ(drift->style, UITweener::Style::PingPong);
        EXPECT_EQ(drift->duration, 10);
        EXPECT_EQ(drift->to - drift->from, (Vector3{dy % 2 == 0 ? -200.f : 200.f, 0, 0}));
    }
}

TEST_F(Course, EachStepBuildsAtMostOneRowAndOneCloudAtTheNextMultiple) {
    // The fourth row is due at 1050. At -45 the look-ahead is 1045 and nothing is built; at -59 it
    // is 1059, and the row is placed there and not at 1050. The strip grows to the same height.
    moveTo(-45);
    EXPECT_EQ(f.rows().size(), 6u);
    moveTo(-59);
    EXPECT_EQ(rowHeights().back(), 1059);
    EXPECT_EQ(f.rows().size(), 8u);
    EXPECT_EQ(f.background->height, 2059);

    struct Case {
        float courseY;
        size_t rows, clouds;
    };
    // The cases run in order on one course, so each count includes what the cases before it built.
    // The pairs stand on both sides of a multiple of 230 for clouds and of 350 for rows.
    const Case cases[] = {
        {-149, 8, 4},   {-150, 8, 5},   // look-ahead 1150: the fifth cloud
        {-379, 8, 5},   {-380, 8, 6},   // 1380: the sixth cloud
        {-399, 8, 6},   {-400, 10, 6},  // 1400: the fifth row
        {-300, 10, 6},                  // moving back builds nothing
        {-1500, 12, 7},                 // a long jump still places one of each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "course at " << c.courseY);
        moveTo(c.courseY);
        EXPECT_EQ(f.rows().size(), c.rows);
        EXPECT_EQ(f.clouds().size(), c.clouds);
    }
    // The jump took the look-ahead from 1400 to 2500, past several multiples, and its single row
    // stands at the far end.
    EXPECT_EQ(rowHeights().back(), 2500);
}

TEST(CourseScale, ObstaclesGrowWithHeightAndWithThePlayArea) {
    struct Case {
        int width, y;
        float scale;
    };
    // The factor for the height changes just above 3000 and just above 5000. It is multiplied by
    // the width over 480, so a width of 720 at 3001 gives 0.68 * 1.5 = 1.02.
    const Case cases[] = {
        {480, 3000, 0.67f},     {480, 3001, 0.68f},        {480, 5000, 0.68f},       {480, 5001, 0.7f},
        {720, 1, 0.67f * 1.5f}, {720, 3001, 0.68f * 1.5f}, {720, 5001, 0.7f * 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", height " << c.y);
        GameFixture g;
        // Set before the first frame, in a fixture made for this case alone, so that the course is
        // built with this width.
        g.playArea->width = c.width;
        g.runFrames(1);
        EXPECT_EQ(g.world->GetScaleValue(c.y), Vector3::one() * c.scale);
    }
    // Placed rows carry the scale of their height.
    GameFixture f;
    f.runFrames(1);
    for (GameObject* row : f.rows())
        EXPECT_EQ(row->transform().localScale(), Vector3::one() * (0.67f * 1.5f));
}

TEST_F(Course, TheRandomDrawDecidesTheSizeOfACoinGroup) {
    // Seeds of the engine's random source whose first draw from 1 to 99 is r.
    struct Case {
        int r;
        std::vector<float> heights;
    };
    // The 30 is divisible by both 6 and 5 and gives three, so the test for 6 takes precedence.
    // Coins in a group are 46 apart: three stand at 500 and 46 to either side, two at 23 to either
    // side.
    const Case cases[] = {
        {30, {454, 500, 546}},  // divisible by 6 (and by 5): three
        {25, {477, 523}},       // by 5: two
        {7, {500}},             // otherwise one
    };
    // Far outside the lanes, which end at 237, and one further for each case, so that looking up x
    // finds the coins of this group alone.
    float x = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "r = " << c.r);
        f.world->AddCoins(c.r, static_cast<int>(x), 500);
        EXPECT_EQ(coinHeightsAt(x), c.heights);
        // The coins of a group spin one after another.
        float delay = 0;
        for (GameObject* coin : f.coins())
            if (coin->transform().localPosition().x == x) {
                EXPECT_FLOAT_EQ(coin->GetComponent<TweenRotation>()->delay, delay);
                delay += 0.3f;
            }
        ++x;
    }
}

TEST_F(Course, TheDistanceLabelFollowsTheCourseWhileTheScoresOnlyRise) {
    moveTo(-500);
    f.runSeconds(0.35);
    EXPECT_EQ(f.levelCount->text, "500");
    EXPECT_EQ(f.bestCount->text, "500");
    EXPECT_EQ(Settings::get().iCurrentScore(), 500);
    EXPECT_EQ(Settings::get().iBestScore(), 500);

    // A fall from 500 to 300: the label counts down, the scores stay.
    moveTo(-300);
    // Half of the 0.3 s the label takes, so it must show a number strictly between the old and the
    // new distance.
    f.runSeconds(0.15);
    const int midway = std::stoi(f.levelCount->text);
    EXPECT_LT(midway, 500);
    EXPECT_GT(midway, 300);
    f.runSeconds(0.2);
    EXPECT_EQ(f.levelCount->text, "300");
    EXPECT_EQ(Settings::get().iCurrentScore(), 500);
    EXPECT_EQ(f.bestCount->text, "500");

    // Passing the best score makes its label count up over 0.3 s.
    moveTo(-600);
    f.runSeconds(0.15);
    const int best = std::stoi(f.bestCount->text);
    EXPECT_GT(best, 500);
    EXPECT_LT(best, 600);
    f.runSeconds(0.2);
    EXPECT_EQ(f.bestCount->text, "600");
    EXPECT_EQ(Settings::get().iBestScore(), 600);
}

TEST_F(Course, AFreshRunCountsTheLabelDownAndRebuildsNothingBelowTheOldMaximum) {
    moveTo(-800);
    f.runSeconds(0.4);
    const size_t rows = f.rows().size();
    f.world->Reset();
    f.course->transform().setLocalPosition(Vector3::zero());
    EXPECT_EQ(Settings::get().iCurrentScore(), 0);
    EXPECT_EQ(Settings::get().iBestScore(), 800);
    EXPECT_EQ(f.bestCount->text, "800");
    // Counting down after a reset takes longer than following the course: it is still under way
    // after 0.25 s and has ended by 0.55 s.
    f.runSeconds(0.25);
    const int midway = std::stoi(f.levelCount->text);
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 800);
    f.runSeconds(0.3);
    EXPECT_EQ(f.levelCount->text, "0");

    // The first jump to 800 built at most one row although its look-ahead of 1800 passed 1050,
    // 1400 and 1750. Climbing again in small steps still adds none, because building needs a
    // look-ahead above the highest so far. At 850 it is 1850, and one row of two obstacles
    // follows.
    for (float y = -10; y >= -800; y -= 10) moveTo(y);
    EXPECT_EQ(f.rows().size(), rows);
    moveTo(-850);
    EXPECT_EQ(f.rows().size(), rows + 2);
}

TEST(CourseBest, ARunBelowTheBestLeavesTheBestAlone) {
    GameFixture g;
    // Stored before the first frame, so the label starts from it. The climb to 350 then raises the
    // current score alone.
    Settings::get().iBestScore(1200);
    g.runFrames(2);
    EXPECT_EQ(g.bestCount->text, "1200");
    g.world->updatePos({0, -350, 0});
    g.runSeconds(0.4);
    EXPECT_EQ(Settings::get().iBestScore(), 1200);
    EXPECT_EQ(g.bestCount->text, "1200");
    EXPECT_EQ(Settings::get().iCurrentScore(), 350);
}
}  // namespace
