/*
 * Draws the course art in a real window and checks the pixels it captured. One test builds a fixed
 * course and probes chosen points, many of them just inside or outside an edge, to show that
 * pieces have the right place, size and colour. The other lays the atlas's sprites out on a grid
 * over magenta and counts the pixels they cover. Both create the runner first, add objects under
 * one root, capture, end the runner and only then read the picture and the log. Positions are
 * layout units from the screen's middle, y upwards, and UIViewport turns them into pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/render/Screenshot.h"
#include "platform/system/PlatformLog.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UITexture.h"
#include "platform/ui/UIViewport.h"
#include "platform/window/WindowRunner.h"
#include "scenes/CourseLayout.h"
#include "scenes/CourseTemplates.h"
#include "tests/support/OffscreenWindow.h"

namespace {
// Three quarters of the layout's size: about a phone's pixels per unit.
constexpr int kWidth = 540, kHeight = 960;

struct Rgb {
    int r, g, b;
    // Keeps the low three bytes, so it takes both 0xRRGGBB constants and a screenshot's ARGB
    // pixels: 0xebcb8b gives (235, 203, 139), whatever the top byte holds.
    static constexpr Rgb hex(std::uint32_t v) {
        return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
                static_cast<int>(v & 255)};
    }
    // This colour drawn at `alpha` over `below`.
    Rgb over(Rgb below, float alpha) const {
        // The added 0.5 makes the cast round to the nearest level instead of down. At alpha 0.5,
        // the cloud's red 229 over the sky's 43 gives 136.
        auto mix = [&](int a, int b) { return static_cast<int>(a * alpha + b * (1 - alpha) + 0.5f); };
        return {mix(r, below.r), mix(g, below.g), mix(b, below.b)};
    }
};
std::ostream& operator<<(std::ostream& out, Rgb c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The art's own colours.
constexpr Rgb kSky = Rgb::hex(0x2b3a55);
constexpr Rgb kDroneBody = Rgb::hex(0xeceff4);
constexpr Rgb kCoinStar = Rgb::hex(0xd9a520);
constexpr Rgb kCloud = Rgb::hex(0xe5e9f0);
// Indexed by look - 1, since looks count from 1; a new look in the fixture's rows needs its colour
// added here.
constexpr Rgb kObstacleMiddle[] = {Rgb::hex(0xebcb8b), Rgb::hex(0xbf616a), Rgb::hex(0xd08770),
                                   Rgb::hex(0x8a6a8a)};

::testing::AssertionResult looksLike(const Screenshot& shot, Vector2 layout, Rgb expected) {
    // The conversion uses the captured picture's own size, so the probe points stay right if the
    // window's size changes.
    const Vector2 p = UIViewport(shot.width(), shot.height()).ToPixels(layout);
    const std::uint32_t argb = shot.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    const Rgb seen = Rgb::hex(argb);
    // Each channel may be off by up to 24 on its own, which leaves room for blending and scaling.
    // Sky red is 43, so 19 to 67 passes. Colours closer than that in all three channels cannot be
    // told apart, so a probe has to choose a point where the two candidates differ more.
    if (std::abs(seen.r - expected.r) <= 24 && std::abs(seen.g - expected.g) <= 24 &&
        std::abs(seen.b - expected.b) <= 24)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at (" << layout.x << ", " << layout.y << ") saw " << seen << ", expected about " << expected;
}

Vector2 plus(Vector3 at, float dx, float dy) {
    return {at.x + dx, at.y + dy};
}

GameObject* uiRoot() {
    GameObject* root = GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UIPanel>();
    return root;
}

// Puts a copy of the template under the parent, with its centre at the given position. The scale
// applies to width and height and leaves z at 1; the copy is returned so that the caller can
// adjust its components.
GameObject* place(const Template& t, GameObject& parent, Vector3 position, float scale = 1) {
    GameObject* object = t.Instantiate(&parent);
    object->transform().setLocalPosition(position);
    object->transform().setLocalScale({scale, scale, 1});
    return object;
}

// A course as the in-game scene lays one out: the sky strip, two rows of two obstacles
// with coins in their free lanes, two clouds at half scale behind them, and the drone.
struct FixtureCourse {
    // One obstacle of a row: its look, counted from 1, and its centre.
    struct Row {
        int look;
        Vector3 at;
    };
    // Shared with the test, which needs the same scale to work out where the drawn edges lie.
    static constexpr float kRowScale = 0.67f * CourseLayout::kPlayAreaWidth / 480;
    // The upper pair leaves the lane at x 237 free and the lower pair the lane at -237; the coins
    // below go into those lanes, the two on the left 23 units above and below their row's middle.
    const std::vector<Row> rows{{1, {-237, 330, 0}}, {2, {0, 330, 0}}, {3, {0, -60, 0}}, {4, {237, -60, 0}}};
    const std::vector<Vector3> coins{{237, 330, 0}, {-237, -83, 0}, {-237, -37, 0}};
    // Coins turned part way, as the spin shows them: narrowed, and mirrored past a quarter turn.
    const std::vector<std::pair<Vector3, float>> turnedCoins{{{120, 480, 0}, 60}, {{220, 480, 0}, 150}};
    const Vector3 cloud1{-150, 560, 0}, cloud2{170, 150, 0};
    const Vector3 hero{0, -330, 0};

    void Build() const {
        GameObject* root = uiRoot();
        auto* sky = GameObject::Create("TopRepeatBg", root)->AddComponent<UITexture>();
        sky->spriteName = "Bg_Tile";
        sky->width = UIViewport::kLayoutWidth;
        sky->height = UIViewport::kLayoutHeight;
        sky->depth = CourseLayout::kSkyDepth;
        // This parent is never moved or scaled, so the local positions given to its children are
        // also the layout positions that the test probes.
        GameObject* course = GameObject::Create("ParllexaPlatForm", root);
        place(CourseTemplates::Cloud1(), *course, cloud1, 0.5f);
        place(CourseTemplates::Cloud2(), *course, cloud2, 0.5f);
        for (const Row& row : rows) place(CourseTemplates::Obstacle(row.look), *course, row.at, kRowScale);
        // Still coins, so the picture is the same every run.
        for (Vector3 at : coins)
            place(CourseTemplates::Coin(), *course, at)->GetComponent<TweenRotation>()->setEnabled(false);
        // The tween is switched off before the angle is set, or the running spin would write its
        // own angle over the fixed one.
        for (const auto& [at, degrees] : turnedCoins) {
            GameObject* coin = place(CourseTemplates::Coin(), *course, at);
            coin->GetComponent<TweenRotation>()->setEnabled(false);
            coin->transform().setLocalEulerAngles({0, degrees, 0});
        }
        GameObject* drone = GameObject::Create("Hero", root);
        drone->transform().setLocalPosition(hero);
        auto* sprite = drone->AddComponent<UISprite>();
        sprite->spriteName = "Drone_1";
        sprite->width = CourseLayout::kDroneSpriteWidth;
        sprite->height = CourseLayout::kDroneSpriteHeight;
        sprite->depth = CourseLayout::kDroneDepth;
    }
};

// A real window on the display (the Xvfb of the test run), or on SDL's offscreen driver
// where there is none; SDL's software renderer either way, so pixels can be compared.
class CourseWindow : public ::testing::Test {
protected:
    // The drivers are chosen here, before a test constructs its WindowRunner, because SDL reads
    // these variables when it starts up. The final 1 replaces a value already in the environment,
    // so a display always means x11 and sound never needs a device.
    void SetUp() override {
        options_ = offscreen::windowOptions();
        if (std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        options_.width = kWidth;
        options_.height = kHeight;
    }
    const WindowRunner::Options& options() const { return options_; }

private:
    WindowRunner::Options options_;
};
}  // namespace

TEST_F(CourseWindow, TheDroneRowsCoinsAndCloudsAreDrawnWhereTheCoursePutsThem) {
    // Started before the runner, so errors logged while the window opens are caught as well.
    PlatformLog::Capture log;
    WindowRunner runner(options());
    const FixtureCourse fixture;
    fixture.Build();
    const Screenshot shot = runner.RunAndCapture(3);
    runner.End();
    // DRONE_SCREENSHOT_DIR keeps the picture, to look at the art at phone size.
    if (const char* dir = std::getenv("DRONE_SCREENSHOT_DIR"))
        shot.SavePng(std::filesystem::path(dir) / "course.png");
    EXPECT_TRUE(log.lines(PlatformLog::Level::Error).empty()) << "every sprite is drawn";

    // Half sizes after scaling, measured from a row's centre. The probes above and below lie 6
    // layout units past the edge, which is 4.5 pixels at this window size: clear of a blended
    // edge, yet close enough to notice an obstacle drawn too large.
    const float rowHalfHeight = CourseLayout::kObstacleHeight * FixtureCourse::kRowScale / 2;
    const float rowHalfWidth = CourseLayout::kObstacleWidth * FixtureCourse::kRowScale / 2;
    for (const auto& row : fixture.rows) {
        SCOPED_TRACE("Obstacle_" + std::to_string(row.look));
        EXPECT_TRUE(looksLike(shot, plus(row.at, 0, 0), kObstacleMiddle[row.look - 1]));
        EXPECT_TRUE(looksLike(shot, plus(row.at, 0, rowHalfHeight + 6), kSky)) << "just above";
        EXPECT_TRUE(looksLike(shot, plus(row.at, 0, -rowHalfHeight - 6), kSky)) << "just below";
        // Inside the dark border, whose colour is near the sky's.
        EXPECT_FALSE(looksLike(shot, plus(row.at, rowHalfWidth - 12, 0), kSky)) << "near its end";
    }
    for (Vector3 at : fixture.coins) {
        EXPECT_TRUE(looksLike(shot, plus(at, 0, 0), kCoinStar));
        // Four units past the rim still has to be sky, so a coin drawn wider than kCoinSize fails
        // here.
        EXPECT_TRUE(looksLike(shot, plus(at, CourseLayout::kCoinSize / 2.f + 4, 0), kSky))
            << "beside the coin";
    }
    for (const auto& [at, degrees] : fixture.turnedCoins) {
        // A turn about the vertical axis narrows the coin by the cosine of its angle: 60 degrees
        // leaves half the width, 150 degrees about 0.87 of it. The cosine is negative past 90
        // degrees, where the coin is mirrored, hence the absolute value.
        const float halfWidth =
            CourseLayout::kCoinSize / 2.f * std::fabs(std::cos(degrees * 3.14159265f / 180));
        EXPECT_TRUE(looksLike(shot, plus(at, 0, 0), kCoinStar)) << degrees;
        // Five units inside the narrowed rim must not be sky and five units outside must be, which
        // pins the drawn width from both sides. The inner probe asks for no exact colour, as the
        // rim need not share the star's.
        EXPECT_FALSE(looksLike(shot, plus(at, halfWidth - 5, 0), kSky))
            << degrees << ": the turned coin's rim";
        EXPECT_TRUE(looksLike(shot, plus(at, halfWidth + 5, 0), kSky)) << degrees << ": narrowed by the turn";
    }
    const float cloudAlpha = CourseLayout::kCloudAlpha;
    // Clouds are translucent, so the expected colour is their own blended over the sky at the same
    // alpha.
    EXPECT_TRUE(looksLike(shot, plus(fixture.cloud1, 0, 0), kCloud.over(kSky, cloudAlpha)));
    EXPECT_TRUE(looksLike(shot, plus(fixture.cloud2, 0, 0), kCloud.over(kSky, cloudAlpha)));
    // A quarter of the height, because the cloud is drawn at half scale and the distance runs from
    // its centre to its top.
    EXPECT_TRUE(looksLike(shot, plus(fixture.cloud2, 0, CourseLayout::kCloud2Height / 4.f + 6), kSky));
    // The drone's white body beside its camera eye.
    EXPECT_TRUE(looksLike(shot, plus(fixture.hero, -18, -2), kDroneBody));
    EXPECT_TRUE(looksLike(shot, plus(fixture.hero, 0, CourseLayout::kDroneSpriteHeight / 2.f + 6), kSky));
    EXPECT_TRUE(looksLike(shot, plus(fixture.hero, CourseLayout::kDroneSpriteWidth / 2.f + 6, 0), kSky));
}

// Finds sprites that load without an error but draw nothing, or next to nothing.
TEST_F(CourseWindow, EverySpriteOfTheGameRendersInTheWindow) {
    PlatformLog::Capture log;
    WindowRunner runner(options());
    GameObject* root = uiRoot();
    // A backdrop no sprite uses, so every drawn pixel shows.
    constexpr Rgb kBackdrop{255, 0, 255};
    auto* backdrop = GameObject::Create("Backdrop", root)->AddComponent<UIColorRect>();
    backdrop->width = UIViewport::kLayoutWidth;
    backdrop->height = UIViewport::kLayoutHeight;
    // The same magenta as kBackdrop, written as fractions of one; the two must change together, or
    // untouched backdrop would count as drawn.
    backdrop->color = {1, 0, 1, 1};
    backdrop->depth = -1;

    // Each sprite fitted into a cell of a grid over the layout.
    constexpr int kColumns = 5, kCell = UIViewport::kLayoutWidth / kColumns;
    const std::vector<std::string> names = UIAtlas::Default().NamesWithPrefix("");
    // Counts whole rows of cells only. A layout of 720 by 1280 gives cells of 144 and 8 rows, so
    // 40 sprites; further ones would fall off the grid, so the test stops here instead.
    ASSERT_LE(names.size(), static_cast<size_t>(kColumns * (UIViewport::kLayoutHeight / kCell)));
    std::vector<Vector2> centres;
    for (size_t i = 0; i < names.size(); ++i) {
        const UIAtlas::Sprite& art = *UIAtlas::Default().Find(names[i]);
        // Cells fill from the top left, row by row. With cells of 144 on a 720 by 1280 layout,
        // sprite 7 is in column 2 of row 1, centred at (0, 424).
        const Vector2 centre{-UIViewport::kLayoutWidth / 2.f + kCell * (i % kColumns + 0.5f),
                             UIViewport::kLayoutHeight / 2.f - kCell * (i / kColumns + 0.5f)};
        auto* sprite = GameObject::Create(names[i], root)->AddComponent<UISprite>();
        sprite->spriteName = names[i];
        // The longer side becomes the cell less 8, leaving a margin of 4 on either side so that
        // neighbours do not spill into each other's count. Art of 64 by 32 in a cell of 144 is
        // drawn 136 by 68.
        const float fit = (kCell - 8.f) / std::max(art.width, art.height);
        sprite->width = static_cast<int>(art.width * fit);
        sprite->height = static_cast<int>(art.height * fit);
        sprite->transform().setLocalPosition({centre.x, centre.y, 0});
        centres.push_back(centre);
    }
    const Screenshot shot = runner.RunAndCapture(2);
    runner.End();
    EXPECT_TRUE(log.lines(PlatformLog::Level::Error).empty());
    const UIViewport viewport(shot.width(), shot.height());
    for (size_t i = 0; i < names.size(); ++i) {
        // The share of the cell that the sprite covers.
        const Vector2 from = viewport.ToPixels({centres[i].x - kCell / 2.f, centres[i].y + kCell / 2.f});
        // Layout y grows upwards and pixel y downwards, so the top left corner adds half a cell to
        // y and this bottom right one subtracts it.
        const Vector2 to = viewport.ToPixels({centres[i].x + kCell / 2.f, centres[i].y - kCell / 2.f});
        int drawn = 0, all = 0;
        // The inner loop's step also counts the pixel in all, so the total is the cell's real
        // pixel count after the corners were cut to whole pixels.
        for (int y = static_cast<int>(from.y); y < static_cast<int>(to.y); ++y)
            for (int x = static_cast<int>(from.x); x < static_cast<int>(to.x); ++x, ++all) {
                const Rgb seen = Rgb::hex(shot.pixel(x, y));
                // Here the three differences are summed, unlike in looksLike, and more than 30
                // together counts as drawn.
                if (std::abs(seen.r - kBackdrop.r) + std::abs(seen.g - kBackdrop.g) +
                        std::abs(seen.b - kBackdrop.b) >
                    30)
                    ++drawn;
            }
        // Multiplying keeps the share in whole numbers. A cell of 108 by 108 pixels has 11664, so
        // 584 drawn pixels pass and 583 do not; a cell with no pixels fails too.
        EXPECT_GT(drawn * 20, all) << names[i] << " draws at least a twentieth of its cell";
    }
}
