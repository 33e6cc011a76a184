/*
 * Checks the UI toolkit from taps to pixels: hit testing, click handlers, draw order, labels,
 * backdrops, layout mapping, atlases, sprite animation, tiled textures and particles. Small
 * helpers build a root, panels and coloured rectangles, and most tests then step a headless engine
 * or draw the collected widgets into a recording canvas. The stepper is created before the game
 * objects, and taps and animation advance only as its frames run. Tests that pause game time set
 * the scale back to 1 before going on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/system/PlatformLog.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIBackdrop.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAnimation.h"
#include "platform/ui/UITexture.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/SpriteFolder.h"

namespace {
using Names = std::vector<std::string>;

GameObject* makeRoot() {
    GameObject* root = GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    return root;
}

// Sets the depth that is compared before the depths of the widgets inside, so it orders whole
// groups against each other.
GameObject* panel(GameObject* parent, const char* name, int depth) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<UIPanel>()->depth = depth;
    return o;
}

// By default the widget is 200 x 200 about its parent's origin, so two of them made without a
// position overlap fully and only depth and tree order decide between them.
UIColorRect* rect(GameObject* parent, const char* name, int depth, Vector3 position = {}, int w = 200,
                  int h = 200) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().setLocalPosition(position);
    auto* widget = o->AddComponent<UIColorRect>();
    widget->depth = depth;
    widget->width = w;
    widget->height = h;
    return widget;
}

// The handler keeps a reference to the list, so the list has to live as long as taps can still
// arrive; the tests declare it ahead of the stepper, which is therefore destroyed first.
void recordTaps(GameObject* o, Names& taps) {
    UIClickListener::Get(*o).onClick.push_back([&taps](GameObject* go) { taps.push_back(go->name()); });
}

// Clears the list first, so the result holds only what this tap caused, and runs one frame because
// a queued tap is handed out there. The result is a copy that later taps do not change.
Names tapAt(HeadlessStepper& stepper, Names& taps, Vector2 point) {
    taps.clear();
    stepper.tap(point);
    stepper.runFrames(1);
    return taps;
}
}  // namespace

TEST(UIHitTest, TopmostByPanelDepthThenWidgetDepthThenTreeOrder) {
    // With samePanel set, both widgets go into panel A and the panelB column is not used. A is
    // created before B throughout, so B wins every tie.
    struct Case {
        const char* what;
        bool samePanel;
        int panelA, depthA, panelB, depthB;
        const char* expected;
    } cases[] = {
        {"the higher panel wins", false, 1, 0, 2, 0, "B"},
        {"a higher panel beats a deeper widget", false, 2, 0, 1, 50, "A"},
        {"equal panels: the later one", false, 3, 9, 3, 0, "B"},
        {"one panel: the higher widget", true, 0, 5, 0, 3, "A"},
        {"one panel: the higher widget, later", true, 0, 3, 0, 5, "B"},
        {"one panel, equal depths: the later one", true, 0, 4, 0, 4, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Names taps;
        HeadlessStepper stepper;
        GameObject* root = makeRoot();
        GameObject* pa = panel(root, "PA", c.panelA);
        GameObject* pb = c.samePanel ? pa : panel(root, "PB", c.panelB);
        recordTaps(&rect(pa, "A", c.depthA)->gameObject(), taps);
        recordTaps(&rect(pb, "B", c.depthB)->gameObject(), taps);
        EXPECT_EQ(tapAt(stepper, taps, {50, 50}), Names{c.expected});
        // The squares reach 100 from the centre, so (50, 50) lies in both and (150, 150) in
        // neither.
        EXPECT_EQ(tapAt(stepper, taps, {150, 150}), Names{}) << "outside both";
    }
}

TEST(UIHitTest, InactiveObjectsAndSwitchedOffPartsTakeNoTaps) {
    struct Case {
        const char* what;
        // The entries capture nothing, so they convert to plain function pointers; each gets the
        // top widget and reaches the panel through its parent.
        void (*switchOff)(GameObject& top);
    } cases[] = {
        {"object inactive", [](GameObject& top) { top.SetActive(false); }},
        {"parent panel inactive", [](GameObject& top) { top.parent()->SetActive(false); }},
        {"panel disabled", [](GameObject& top) { top.parent()->GetComponent<UIPanel>()->setEnabled(false); }},
        {"listener disabled",
         [](GameObject& top) { top.GetComponent<UIClickListener>()->setEnabled(false); }},
        {"widget disabled", [](GameObject& top) { top.GetComponent<UIColorRect>()->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Names taps;
        HeadlessStepper stepper;
        GameObject* root = makeRoot();
        GameObject* top = &rect(panel(root, "Front", 5), "Top", 0)->gameObject();
        recordTaps(top, taps);
        recordTaps(&rect(panel(root, "Back", 1), "Bottom", 0)->gameObject(), taps);
        // Proves that the front widget takes the tap while everything is on; without this, the
        // switch to the one behind would show nothing.
        ASSERT_EQ(tapAt(stepper, taps, {0, 0}), Names{"Top"});
        c.switchOff(*top);
        EXPECT_EQ(tapAt(stepper, taps, {0, 0}), Names{"Bottom"});
    }
}

TEST(UIHitTest, OnlyListenersCatchTapsAndAnEmptyOneBlocks) {
    Names taps;
    HeadlessStepper stepper;
    GameObject* root = makeRoot();
    recordTaps(&rect(root, "Button", 0)->gameObject(), taps);
    // Depth 10 puts the picture over the button at the same spot, so it would win if a widget
    // alone could catch taps.
    GameObject* cover = &rect(root, "Picture", 10)->gameObject();
    EXPECT_EQ(tapAt(stepper, taps, {0, 0}), Names{"Button"})
        << "a widget without a listener lets taps through";
    UIClickListener::Get(*cover);
    EXPECT_EQ(tapAt(stepper, taps, {0, 0}), Names{}) << "a listener without handlers still takes the tap";
}

TEST(UIHitTest, HitAreasFollowTransformsAndPivots) {
    struct Case {
        const char* what;
        Vector3 scale;
        Vector3 euler;
        Vector2 pivot;
        Vector2 inside, outside;
    } cases[] = {
        {"plain 200 x 100 at the centre", {1, 1, 1}, {}, {0.5f, 0.5f}, {95, 45}, {105, 0}},
        {"scaled twice", {2, 2, 1}, {}, {0.5f, 0.5f}, {195, 95}, {205, 0}},
        {"turned a quarter about z", {1, 1, 1}, {0, 0, 90}, {0.5f, 0.5f}, {0, 95}, {95, 0}},
        {"bottom pivot", {1, 1, 1}, {}, {0.5f, 0}, {0, 95}, {0, -5}},
        {"mirrored by a half turn about y", {1, 1, 1}, {0, 180, 0}, {0, 0.5f}, {-150, 0}, {50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Names taps;
        HeadlessStepper stepper;
        UIColorRect* w = rect(makeRoot(), "W", 0, {}, 200, 100);
        w->pivot = c.pivot;
        w->transform().setLocalScale(c.scale);
        w->transform().setLocalEulerAngles(c.euler);
        recordTaps(&w->gameObject(), taps);
        EXPECT_EQ(tapAt(stepper, taps, c.inside), Names{"W"});
        EXPECT_EQ(tapAt(stepper, taps, c.outside), Names{});
    }

    Names taps;
    HeadlessStepper stepper;
    UIColorRect* edgeOn = rect(makeRoot(), "EdgeOn", 0);
    // A quarter turn about y shrinks the width on screen to nothing, so even a tap on the very
    // centre misses.
    edgeOn->transform().setLocalEulerAngles({0, 90, 0});
    recordTaps(&edgeOn->gameObject(), taps);
    EXPECT_EQ(tapAt(stepper, taps, {0, 0}), Names{}) << "a widget seen edge-on has no area";
}

TEST(UIClickListener, HandlersAccumulateGetTheObjectAndOneFailureStopsNoOther) {
    Names seen;
    HeadlessStepper::Options options;
    // With this off, an error thrown in a handler is collected in uncaughtErrors() and the run
    // goes on, so the third handler and the recorded message can both be checked.
    options.throwOnError = false;
    HeadlessStepper stepper(options);
    GameObject& button = rect(makeRoot(), "Play", 0)->gameObject();
    UIClickListener::Get(button).onClick.push_back(
        [&](GameObject* go) { seen.push_back("first:" + go->name()); });
    UIClickListener::Get(button).onClick.push_back(
        [](GameObject*) { throw std::runtime_error("broken handler"); });
    UIClickListener::Get(button).onClick.push_back(
        [&](GameObject* go) { seen.push_back("third:" + go->name()); });
    // Get was called three times and added one listener, so repeated calls return the existing
    // one. The transform is not counted among the components.
    EXPECT_EQ(button.components().size(), 2u) << "one widget and one listener";

    stepper.tap({0, 0});
    stepper.runFrames(1);
    EXPECT_EQ(seen, (Names{"first:Play", "third:Play"}));
    ASSERT_EQ(stepper.engine().uncaughtErrors().size(), 1u);
    EXPECT_NE(stepper.engine().uncaughtErrors()[0].find("broken handler"), std::string::npos);
}

TEST(UIDrawList, DrawsByPanelDepthWidgetDepthAndParticleLayer) {
    HeadlessStepper stepper;
    GameObject* root = makeRoot();
    // Adds a system with exactly one particle, so that each system shows up as one fill in the
    // recorded calls.
    auto particles = [](GameObject* parent, const char* name, const char* layer, int order) {
        auto* ps = GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
        ps->renderer().sortingLayerName = layer;
        ps->renderer().sortingOrder = order;
        ps->Clear();  // one particle a system instead of the burst it made when enabled
        ps->Emit(1);
        ps->startSize = 10;
    };
    GameObject* front = panel(root, "Front", 2);
    GameObject* back = panel(root, "Back", 1);
    rect(front, "front-low", 0);
    rect(front, "front-high", 7);
    rect(back, "back-high", 9);
    rect(root, "root-widget", 100);
    particles(back, "fx-top", ParticleSystem::kForegroundLayer, 5);
    particles(root, "fx-under", "Default", 0);
    particles(front, "fx-top-first", ParticleSystem::kForegroundLayer, 1);

    RecordingCanvas canvas;
    UIRoot::Collect().Draw(canvas);
    std::vector<std::string> drawn;
    for (const auto& call : canvas.calls) {
        if (call.what != "fill") continue;
        // Widgets fill 200 x 200, particles 10 x 10.
        const UIRect b = call.quad.bounds();
        drawn.push_back(b.xMax - b.xMin > 100 ? "widget" : "particle");
    }
    // The Default layer is drawn beneath the widgets and the foreground layer above them, whatever
    // panel the system hangs in.
    EXPECT_EQ(drawn, (Names{"particle", "widget", "widget", "widget", "widget", "particle", "particle"}));

    const auto& widgets = UIRoot::Collect().widgets();
    Names order;
    for (const auto& item : widgets) order.push_back(item.widget->gameObject().name());
    // The root widget has no panel of its own and comes first despite its depth of 100; after it
    // the panels follow by depth, 1 then 2, and widget depth sorts only inside a panel, 0 then 7.
    EXPECT_EQ(order, (Names{"root-widget", "back-high", "front-low", "front-high"}));
    const auto& inFront = UIRoot::Collect().particlesInFront();
    ASSERT_EQ(inFront.size(), 2u);
    // Among foreground systems sortingOrder decides: 1 comes before 5, although this one was
    // created last and sits in the higher panel.
    EXPECT_EQ(inFront[0].system->gameObject().name(), "fx-top-first");
}

// An outlined label draws its text eight times round itself in the outline's colour, under
// the label's alpha, and then itself on top.
TEST(UILabel, AnOutlineIsTheTextRoundItselfUnderTheText) {
    HeadlessStepper stepper;
    auto* label = GameObject::Create("Score", makeRoot())->AddComponent<UILabel>();
    label->text = "123";
    label->color = {1, 1, 1, 1};
    label->alpha = 0.5f;
    label->outlineWidth = 3;
    label->outlineColor = {0, 0, 0.2f, 0.8f};
    RecordingCanvas canvas;
    UIRoot::Collect().Draw(canvas);
    // Eight copies for the outline and one for the text itself, which comes last and so lies on
    // top.
    ASSERT_EQ(canvas.calls.size(), 9u);
    const UIRect plain = canvas.calls.back().quad.bounds();
    EXPECT_EQ(canvas.calls.back().color, (Color{1, 1, 1, 0.5f}));
    for (size_t i = 0; i < 8; ++i) {
        const RecordingCanvas::Call& edge = canvas.calls[i];
        EXPECT_EQ(edge.what, "123");
        // The outline's own alpha is multiplied by the label's: 0.8 x 0.5 = 0.4.
        EXPECT_EQ(edge.color, (Color{0, 0, 0.2f, 0.4f}));
        const UIRect b = edge.quad.bounds();
        const float dx = b.xMin - plain.xMin, dy = b.yMin - plain.yMin;
        // The copies may lie in different directions, but each is shifted by exactly the outline
        // width of 3 units.
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 3, 1e-4) << "edge " << i;
    }
    label->outlineWidth = 0;
    canvas.calls.clear();
    UIRoot::Collect().Draw(canvas);
    EXPECT_EQ(canvas.order(), (Names{"123"}));
}

// A screen's backdrop fades in as its screen slides to its place, covering the whole layout
// all the way.
TEST(UIBackdrop, FadesInAsItsScreenComesAndCoversTheLayoutOnTheWay) {
    HeadlessStepper stepper;
    GameObject* screen = GameObject::Create("Screen", makeRoot());
    auto* backdrop = GameObject::Create("Backdrop", screen)->AddComponent<UIBackdrop>();
    backdrop->slideDistance = 800;
    backdrop->width = UIViewport::kLayoutWidth;
    // The extra 1600 is the slide distance on both sides. The height of 2880 reaches 1440 from the
    // centre, so with the screen 800 up the lower edge is at 800 - 1440 = -640, just the bottom of
    // the layout.
    backdrop->height = UIViewport::kLayoutHeight + 1600;
    backdrop->color = {0, 0, 0, 0.6f};
    const UIRect layout = UIViewport::layoutRect();
    for (float y : {800.f, 600.f, 200.f, 0.f}) {
        SCOPED_TRACE(testing::Message() << "screen at " << y);
        screen->transform().setLocalPosition({0, y, 0});
        RecordingCanvas canvas;
        UIRoot::Collect().Draw(canvas);
        ASSERT_EQ(canvas.calls.size(), 1u);
        // The alpha grows linearly as the screen nears its place: at 600 it is 0.6 x 0.25 = 0.15,
        // at 200 it is 0.45. At 800 it is 0, yet the fill is still drawn.
        EXPECT_NEAR(canvas.calls[0].color.a, 0.6f * (1 - y / 800), 1e-6);
        const UIRect b = canvas.calls[0].quad.bounds();
        EXPECT_TRUE(b.yMin <= layout.yMin && b.yMax >= layout.yMax && b.xMin <= layout.xMin &&
                    b.xMax >= layout.xMax);
    }
}

TEST(UIRoot, LayoutUnitsMapOntoTwoWorldUnitsOfHeight) {
    HeadlessStepper stepper;
    GameObject* corner = GameObject::Create("Corner", makeRoot());
    // The corner of the 720 x 1280 layout. One layout unit is 1/640 of a world unit, so 640
    // becomes 1 and 360 becomes 0.5625, and the full height runs from -1 to 1.
    corner->transform().setLocalPosition({360, 640, 0});
    const Vector3 world = corner->transform().position();
    EXPECT_FLOAT_EQ(world.x, 0.5625f);
    EXPECT_FLOAT_EQ(world.y, 1.f);
}

TEST(UIViewport, FitsTheLayoutIntoAnyWindowWithBars) {
    struct Case {
        int w, h;
        float scale, left, top;
    } cases[] = {
        {360, 640, 0.5f, 0, 0},
        {400, 640, 0.5f, 20, 0},
        {720, 1480, 1, 0, 100},
        {1440, 2560, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const UIViewport v(c.w, c.h);
        EXPECT_FLOAT_EQ(v.pixelsPerUnit(), c.scale);
        EXPECT_FLOAT_EQ(v.left(), c.left);
        EXPECT_FLOAT_EQ(v.top(), c.top);
        // Layout y grows upwards from the centre and pixel y downwards from the top, so the upper
        // left corner at (-360, 640) lands just inside the bars.
        const Vector2 topLeft = v.ToPixels({-360, 640});
        EXPECT_FLOAT_EQ(topLeft.x, c.left);
        EXPECT_FLOAT_EQ(topLeft.y, c.top);
        const Vector2 back = v.ToLayout(v.ToPixels({123, -456}));
        EXPECT_NEAR(back.x, 123, 1e-3);
        EXPECT_NEAR(back.y, -456, 1e-3);
        // One pixel to the left is already in the bar and outside the layout, one pixel to the
        // right is inside.
        EXPECT_EQ(UIViewport::layoutRect().Contains(v.ToLayout({c.left - 1, c.top + 1})), false);
        EXPECT_EQ(UIViewport::layoutRect().Contains(v.ToLayout({c.left + 1, c.top + 1})), true);
    }
}

TEST(UIAtlas, SpritesHaveTheNativeSizeTheirFilesDeclare) {
    // Has to exist before the atlas reads the folder, since that is when the errors are logged.
    PlatformLog::Capture log;
    SpriteFolder folder({{"Wide.svg", SpriteFolder::Box(64, 32)},
                         {"Boxed.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 20.4\"/>"},
                         {"Millimetres.svg", "<svg width=\"5mm\" height=\"5mm\" viewBox=\"0 0 30 40\"/>"},
                         {"Broken.svg", "<svg width=\"10\" "},
                         {"Sizeless.svg", "<svg/>"},
                         {"notes.txt", "not a sprite"}});
    const UIAtlas atlas(folder.path());
    EXPECT_EQ(atlas.NamesWithPrefix(""), (Names{"Boxed", "Millimetres", "Wide"}));
    // The two bad files are reported and left out, and the good ones still load. The text file is
    // passed over without an error.
    EXPECT_EQ(log.lines(PlatformLog::Level::Error).size(), 2u) << "the broken and the sizeless file";

    HeadlessStepper stepper;
    auto* sprite = GameObject::Create("icon")->AddComponent<UISprite>();
    sprite->setAtlas(&atlas);
    struct Case {
        const char* name;
        int width, height;
    } cases[] = {{"Wide", 64, 32}, {"Boxed", 10, 20}, {"Millimetres", 30, 40}};
    for (const Case& c : cases) {
        sprite->spriteName = c.name;
        sprite->MakePixelPerfect();
        EXPECT_EQ(sprite->width, c.width) << c.name;
        EXPECT_EQ(sprite->height, c.height) << c.name;
    }
    sprite->spriteName = "Missing";
    EXPECT_THROW(sprite->MakePixelPerfect(), std::invalid_argument);
    // 30 is the width left by the last case, Millimetres: the failed call throws before it changes
    // the size.
    EXPECT_EQ(sprite->width, 30) << "the size stays";
    EXPECT_THROW(UIAtlas(folder.path() / "nowhere"), std::runtime_error);
}

TEST(UISpriteAnimation, PlaysThePrefixedFramesInNameOrderOnGameTime) {
    SpriteFolder folder({{"Drone_1.svg", SpriteFolder::Box(8, 8)},
                         {"Drone_2.svg", SpriteFolder::Box(8, 8)},
                         {"Drone_10.svg", SpriteFolder::Box(8, 8)},
                         {"DroneDeath_1.svg", SpriteFolder::Box(8, 8)},
                         {"DroneDeath_2.svg", SpriteFolder::Box(8, 8)}});
    const UIAtlas atlas(folder.path());
    HeadlessStepper stepper;
    GameObject* drone = GameObject::Create("Hero", makeRoot());
    auto* sprite = drone->AddComponent<UISprite>();
    sprite->setAtlas(&atlas);
    sprite->spriteName = "Drone_1";
    auto* animation = drone->AddComponent<UISpriteAnimation>();
    // The underscore belongs to the prefix: it keeps the DroneDeath frames out of this animation.
    animation->setNamePrefix("Drone_");
    animation->framesPerSecond = 10;  // one frame every 6 steps of 1/60 s
    // Names are ordered as text, not by number, so Drone_10 comes before Drone_2.
    EXPECT_EQ(animation->frames(), (Names{"Drone_1", "Drone_10", "Drone_2"}));

    Names shown;
    for (int i = 0; i < 4; ++i) {
        stepper.runFrames(6);
        shown.push_back(sprite->spriteName);
    }
    EXPECT_EQ(shown, (Names{"Drone_10", "Drone_2", "Drone_1", "Drone_10"})) << "looping";

    animation->setEnabled(false);
    // 30 steps are five frame changes, which would take a running loop of three frames from
    // Drone_10 to Drone_1, so a standstill cannot be mistaken for a full loop.
    stepper.runFrames(30);
    EXPECT_EQ(sprite->spriteName, "Drone_10") << "switched off, it shows its current frame";
    animation->setEnabled(true);

    Time::setTimeScale(0);
    stepper.runFrames(30);
    EXPECT_EQ(sprite->spriteName, "Drone_10") << "game time stands still";
    Time::setTimeScale(1);

    // The crash: rewind, the new frames, once.
    animation->ResetToBeginning();
    sprite->spriteName = "DroneDeath_1";
    animation->setNamePrefix("DroneDeath_");
    animation->loop = false;
    animation->Play();
    stepper.runFrames(6);
    EXPECT_EQ(sprite->spriteName, "DroneDeath_2");
    // Showing the last frame does not end the animation yet; it still counts as playing here and
    // has stopped by the check after 30 more steps.
    EXPECT_TRUE(animation->isPlaying());
    stepper.runFrames(30);
    EXPECT_EQ(sprite->spriteName, "DroneDeath_2") << "a non-looping animation stops on its last frame";
    EXPECT_FALSE(animation->isPlaying());
}

TEST(UITexture, DrawsOnlyTheTilesOnScreenAndCutsTheLastOnes) {
    SpriteFolder folder({{"Tile.svg", SpriteFolder::Box(256, 256)}});
    const UIAtlas atlas(folder.path());
    HeadlessStepper stepper;
    auto* strip = GameObject::Create("Strip", makeRoot())->AddComponent<UITexture>();
    strip->setAtlas(&atlas);
    strip->spriteName = "Tile";
    strip->pivot = {0.5f, 0};
    strip->width = 720;
    strip->height = 100000;
    strip->transform().setLocalPosition({0, -640, 0});

    struct Case {
        float y;
        size_t tiles;
    } cases[] = {{-640, 5 * 3}, {-50640, 6 * 3}, {-100640, 0}};
    for (const Case& c : cases) {
        strip->transform().setLocalPosition({0, c.y, 0});
        RecordingCanvas canvas;
        UIRoot::Collect().Draw(canvas);
        EXPECT_EQ(canvas.calls.size(), c.tiles) << "at " << c.y;
    }

    strip->height = 300;
    strip->transform().setLocalPosition({0, -640, 0});
    RecordingCanvas canvas;
    UIRoot::Collect().Draw(canvas);
    // 300 units of height are one full row of 256 and one of 44, times 3 columns.
    ASSERT_EQ(canvas.calls.size(), 6u);
    const auto& topRight = canvas.calls.back();
    // The last column is 720 - 512 = 208 units wide and the top row 44 high, so the texture range
    // is cut to match and the tile is not squeezed. The corner ends at the strip's own edges, -640
    // + 300 = -340 and 360.
    EXPECT_FLOAT_EQ(topRight.uv.xMax, (720.f - 512) / 256);
    EXPECT_FLOAT_EQ(topRight.uv.yMin, 1 - 44.f / 256);
    EXPECT_FLOAT_EQ(topRight.quad.tr.y, -340);
    EXPECT_FLOAT_EQ(topRight.quad.tr.x, 360);
}

TEST(ParticleSystem, BurstsWhenAnEffectIsMadeAndFadesOnGameTime) {
    HeadlessStepper stepper;
    const Template effect("fx_stars", [](GameObject& root) {
        auto* ps = root.AddComponent<ParticleSystem>();
        ps->burstCount = 10;
        ps->lifetime = 0.5f;
    });
    GameObject* fx = effect.Instantiate(makeRoot());
    // Refers to the system's live list, so the later checks see particles move and vanish without
    // fetching it again; the position saved below is a copy.
    const auto& particles = fx->GetComponent<ParticleSystem>()->particles();
    // The burst is there before any frame has run, and it already follows the count set while the
    // template was being built.
    EXPECT_EQ(particles.size(), 10u);
    stepper.runFrames(1);
    const Vector2 moved = particles[0].position;
    EXPECT_GT(std::hypot(moved.x, moved.y), 0.f);

    Time::setTimeScale(0);
    // 60 steps are a full second, twice the lifetime, so particles that aged on real time would be
    // gone by now.
    stepper.runFrames(60);
    EXPECT_EQ(particles.size(), 10u);
    EXPECT_EQ(particles[0].position, moved);
    Time::setTimeScale(1);
    // With the one step before the pause this makes 31 steps of 1/60 s, just over the lifetime of
    // 0.5 s.
    stepper.runFrames(30);
    EXPECT_TRUE(particles.empty()) << "all gone after their lifetime";
}
