/*
 * Runs real SDL windows and checks what they draw, which input reaches the game, when frames run
 * or stop, and what is remembered between starts. Most tests run once for each of three video
 * drivers, chosen through the environment before a WindowRunner is made. A test typically builds a
 * small object tree under a UI root, queues events or changes widgets, runs a counted number of
 * frames, and then reads pixels, hook logs or the canvas's counters. Events queued before
 * RunFrames are handled in the frames it runs. Where a window manager or the focus matters, x11
 * tests get a private desktop.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/FontLocator.h"
#include "platform/render/RendererChoice.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SdlCanvas.h"
#include "platform/system/Application.h"
#include "platform/system/DataPaths.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/ScratchDir.h"
#include "platform/system/StopSignals.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UITexture.h"
#include "platform/ui/UIToast.h"
#include "platform/ui/UIViewport.h"
#include "platform/window/DesktopWindowSize.h"
#include "platform/window/SyntheticInput.h"
#include "platform/window/WindowGeometry.h"
#include "platform/window/WindowRunner.h"
#include "tests/support/Crasher.h"
#include "tests/support/DesktopKeys.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/SpriteFolder.h"

namespace {
using Names = std::vector<std::string>;
constexpr int kWidth = 400, kHeight = 640;  // layout at half size, with bars of 20 pixels left and right

struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& out, Rgb c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The top eight bits, the alpha, are dropped.
Rgb rgb(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 255), static_cast<int>((argb >> 8) & 255),
            static_cast<int>(argb & 255)};
}

// Layout coordinates have their origin in the middle and y pointing up, pixels start at the top
// left with y pointing down. In the 400 x 640 window, layout (-200, 300) is pixel (200 - 100, 320
// - 150) = (100, 170).
Rgb pixelAt(const Screenshot& shot, Vector2 layout) {
    const Vector2 p = UIViewport(shot.width(), shot.height()).ToPixels(layout);
    return rgb(shot.pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
}

::testing::AssertionResult looksLike(Rgb seen, Rgb expected) {
    // Each channel may be off by 24 of 255, which leaves room for rounding and smoothed edges
    // while the plain test colours stay far enough apart.
    if (std::abs(seen.r - expected.r) <= 24 && std::abs(seen.g - expected.g) <= 24 &&
        std::abs(seen.b - expected.b) <= 24)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "saw " << seen << ", expected about " << expected;
}

// The cast cuts the fraction off: 0.53 gives 135, one less than the 0x88 (136) of the tile in the
// seam test, well inside what looksLike allows.
Rgb rgb(Color c) {
    return {static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)};
}

// Whether a pixel within two of the one under `layout` looks like `expected`: an outline
// three layout units wide is a pixel or two at half size.
::testing::AssertionResult outlinedNear(const Screenshot& shot, Vector2 layout, Rgb expected) {
    const Vector2 p = UIViewport(shot.width(), shot.height()).ToPixels(layout);
    // Looks at 5 x 5 pixels and is content with the first that fits. The caller must pick a point
    // at least two pixels inside the picture.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (looksLike(rgb(shot.pixel(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy)), expected))
                return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "nothing like " << expected << " near (" << layout.x << ", "
                                         << layout.y << "), which is " << pixelAt(shot, layout);
}

// The rectangle is centred on its position: at x -120 with width 240 it covers -240 to 0. Its
// depth orders it within its panel.
UIColorRect* fill(GameObject* parent, const char* name, Color color, Vector3 position, int w, int h,
                  int depth = 0) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().setLocalPosition(position);
    auto* r = o->AddComponent<UIColorRect>();
    r->color = color;
    r->width = w;
    r->height = h;
    r->depth = depth;
    return r;
}

// Widgets under this object belong to its panel, so the panel's depth decides how they stack
// against those of other panels.
GameObject* panel(GameObject* parent, const char* name, int depth) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<UIPanel>()->depth = depth;
    return o;
}

GameObject* uiRoot() {
    GameObject* root = GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UIPanel>();
    return root;
}

// The parameter is the SDL video driver's name. The environment is set per test and stays set
// afterwards, so a test that changes one of these variables relies on the next SetUp or puts it
// back itself.
class Window : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string driver = GetParam();
        // A skip in SetUp also keeps the test's body from running, so no window is tried without a
        // display.
        if (driver == "x11" && !std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display (scripts/test starts an Xvfb)";
        // SDL reads these variables when it starts its video and makes its renderer, so they must
        // be set before the test makes its runner. The 1 replaces a value already there.
        setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    static WindowRunner::Options options() {
        WindowRunner::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.paced = false;
        return o;
    }
};

// Writes down keys and the quit hook in one log, pause hooks in another: on a shared X
// display another test's window may take the focus at any moment.
class Probe : public Component {
public:
    // Keeps references to the test's vectors. The tests declare these before the runner, so they
    // are destroyed after it and a late hook still finds them.
    Probe(Names& log, Names& focus) : log_(log), focus_(focus) {}
    void Update() override {
        // Separate ifs, not a chain: two keys that go down in one frame are both noted, left
        // before right before back.
        if (Input::GetKeyDown(KeyCode::LeftArrow)) log_.push_back("left");
        if (Input::GetKeyDown(KeyCode::RightArrow)) log_.push_back("right");
        if (Input::GetKeyDown(KeyCode::Escape)) log_.push_back("back");
    }
    void OnApplicationPause(bool paused) override { focus_.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { log_.push_back("quit"); }

private:
    Names& log_;
    Names& focus_;
};
}  // namespace

TEST_P(Window, ScreenshotShowsTheWidgetsWhereTheyAre) {
    const Rgb sky{25, 50, 75}, blue{0, 0, 255}, red{255, 0, 0}, coinFace{0xf5, 0xc8, 0x42}, black{0, 0, 0};
    WindowRunner runner(options());
    GameObject* root = uiRoot();
    // Wider than the layout: the bars stay black all the same.
    fill(root, "Sky", {sky.r / 255.f, sky.g / 255.f, sky.b / 255.f, 1}, {}, 1000, 1400, -10);
    // Made first, drawn last: its panel is deeper.
    fill(panel(root, "Front", 2), "Blue", {0, 0, 1, 1}, {-120, 300, 0}, 240, 240);
    // Depth 50 in a panel of depth 1 still lies under depth 0 in a panel of depth 2: the panel's
    // depth counts before the widget's. The two squares overlap from x -120 to 0, and the check at
    // x -60 looks there.
    fill(panel(root, "Back", 1), "Red", {1, 0, 0, 1}, {0, 300, 0}, 240, 240, 50);
    auto* coin = GameObject::Create("Coin", root)->AddComponent<UISprite>();
    coin->spriteName = "Coin";
    coin->MakePixelPerfect();
    coin->transform().setLocalPosition({0, -200, 0});
    coin->transform().setLocalScale({3, 3, 1});
    auto* label = GameObject::Create("Score", root)->AddComponent<UILabel>();
    label->text = "88";
    label->fontSize = 160;
    label->width = 600;
    label->height = 200;
    label->transform().setLocalPosition({0, -480, 0});

    // The process id keeps test processes that run side by side from writing to one file.
    const auto file =
        std::filesystem::temp_directory_path() / ("drone-shot-" + std::to_string(::getpid()) + ".png");
    runner.RunAndSaveScreenshot(3, file);
    const Screenshot shot = Screenshot::LoadPng(file);
    // Removed before the first ASSERT, which would leave the function and the file behind.
    std::filesystem::remove(file);
    ASSERT_EQ(shot.width(), kWidth);
    ASSERT_EQ(shot.height(), kHeight);

    EXPECT_TRUE(looksLike(pixelAt(shot, {-200, 300}), blue));
    EXPECT_TRUE(looksLike(pixelAt(shot, {-60, 300}), blue)) << "the deeper panel covers the other";
    EXPECT_TRUE(looksLike(pixelAt(shot, {60, 300}), red));
    EXPECT_TRUE(looksLike(pixelAt(shot, {0, 100}), sky));
    // This point is 60 units below the coin's centre and the next one 120, so the pair pins down
    // the scaled coin's lower edge between them.
    EXPECT_TRUE(looksLike(pixelAt(shot, {0, -260}), coinFace)) << "the coin sprite, three times its size";
    EXPECT_TRUE(looksLike(pixelAt(shot, {0, -320}), sky)) << "just below the coin";
    EXPECT_TRUE(looksLike(pixelAt(shot, {-300, -480}), sky)) << "left of the text";
    int bright = 0;
    // The layout's y points up, so -400 is the upper edge of this box and -560 the lower one. In
    // pixels it runs from x 140 to 260 and y 520 to 600, 9600 pixels, of which over 500 must be
    // pure white.
    const Vector2 from = UIViewport(kWidth, kHeight).ToPixels({-120, -400});
    const Vector2 to = UIViewport(kWidth, kHeight).ToPixels({120, -560});
    for (int y = static_cast<int>(from.y); y < static_cast<int>(to.y); ++y)
        for (int x = static_cast<int>(from.x); x < static_cast<int>(to.x); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) ++bright;
    EXPECT_GT(bright, 500) << "white strokes of the text";
    // The sky is 1000 units wide and would reach pixels -50 to 450, over both bars, were drawing
    // not kept to the layout area.
    EXPECT_TRUE(looksLike(rgb(shot.pixel(5, kHeight / 2)), black)) << "the bar beside the layout";
    EXPECT_TRUE(looksLike(rgb(shot.pixel(kWidth - 5, kHeight / 2)), black));
}

TEST_P(Window, InputReachesTheGameAndTheLifecycleHooksRun) {
    Names log, focus;
    WindowRunner runner(options());
    GameObject* root = uiRoot();
    root->AddComponent<Probe>(log, focus);
    auto record = [&log](GameObject* go) { log.push_back("tap:" + go->name()); };
    // Lies one depth below the button, so a click both contain goes to the button alone. The
    // button covers pixels 100 wide around the middle; x 30 is layout x -340, still on the
    // backdrop.
    UIClickListener::Get(fill(root, "Backdrop", {}, {}, 1000, 1400, -1)->gameObject())
        .onClick.push_back(record);
    UIClickListener::Get(fill(root, "Button", {}, {}, 200, 200)->gameObject()).onClick.push_back(record);

    struct Step {
        void (*send)();
        Names expected;
    } steps[] = {
        {[] { SyntheticInput::Click(kWidth / 2, kHeight / 2); }, {"tap:Button"}},
        {[] { SyntheticInput::Click(5, kHeight / 2); }, {}},  // on the bar: no tap
        {[] { SyntheticInput::Click(30, kHeight / 2); }, {"tap:Backdrop"}},
        {[] { SyntheticInput::Touch(0.5f, 0.5f); }, {"tap:Button"}},
        {[] { SyntheticInput::Press(SyntheticInput::Key::Left); }, {"left"}},
        {[] { SyntheticInput::Press(SyntheticInput::Key::Right); }, {"right"}},
        {[] { SyntheticInput::Press(SyntheticInput::Key::Back); }, {"back"}},
        {[] { SyntheticInput::Press(SyntheticInput::Key::Escape); }, {"back"}},
    };
    runner.RunFrames(2);
    // One frame per step, with the log emptied before it, so an event that came through a frame
    // late would fail two steps.
    for (const Step& step : steps) {
        log.clear();
        step.send();
        EXPECT_TRUE(runner.RunFrames(1));
        EXPECT_EQ(log, step.expected);
    }
    // Left out on x11, where another window on the shared display could change the focus between
    // these frames.
    if (std::string(GetParam()) != "x11") {
        focus.clear();
        // Each state is sent twice: the repeated event changes nothing and must raise no second
        // hook.
        for (bool gained : {false, false, true, true}) {
            SyntheticInput::Focus(gained);
            runner.RunFrames(1);
        }
        EXPECT_EQ(focus, (Names{"pause", "resume"})) << "each change of focus, once";
    }

    log.clear();
    SyntheticInput::Close();
    // Has no frame limit, so it comes back only because the close event is already waiting in the
    // queue.
    runner.Run();
    // The loop has ended by now; ending the runner as well must not raise the quit hooks a second
    // time.
    runner.End();
    EXPECT_EQ(log, Names{"quit"}) << "closing the window ends the loop and raises the quit hooks once";
}

// The mouse's left button held down on a slider drags it, wherever the pointer goes, until
// the button is let go; a press beside the layout area drags nothing.
TEST_P(Window, AMouseHeldDownOnASliderDragsIt) {
    WindowRunner runner(options());
    auto* slider = GameObject::Create("Volume", uiRoot())->AddComponent<UISlider>();
    // The value is the pointer's share of these 200 pixels: x 150 gives (150 - 100) / 200 = 0.25,
    // x 250 gives 0.75, and x 400, past the end, is held at 1.
    slider->width = 400;  // 200 pixels, from x 100 to 300
    slider->height = 60;
    UIClickListener::Get(slider->gameObject());
    runner.RunFrames(2);
    const struct {
        void (*send)();
        float value;
    } steps[] = {
        {[] { SyntheticInput::Click(150, kHeight / 2); }, 0.25f},
        {[] { SyntheticInput::DragTo(250, kHeight / 2 + 100); }, 0.75f},
        {[] { SyntheticInput::DragTo(kWidth, kHeight / 2); }, 1},
        {[] { SyntheticInput::Release(kWidth, kHeight / 2); }, 1},
        {[] { SyntheticInput::DragTo(150, kHeight / 2); }, 1},  // let go: only moving
        {[] { SyntheticInput::Click(5, kHeight / 2); }, 1},     // on the bar
        {[] { SyntheticInput::DragTo(150, kHeight / 2); }, 1},
    };
    // The second step drags 100 pixels below a slider only 30 pixels high, which must not end the
    // drag. After the release the value has to stay 1: had the press on the bar taken hold, x 5
    // would give 0 and the drag to 150 would give 0.25.
    for (const auto& step : steps) {
        step.send();
        runner.RunFrames(1);
        EXPECT_FLOAT_EQ(slider->value(), step.value);
    }
    runner.End();
}

// Pieces that meet in layout space meet on the screen: tiles of a texture and colour
// rectangles whose shared edges fall between pixels (102.5 and 120.5 pixels apart at half
// size) leave no pixel between them unpainted, at the edges or across the whole strip.
TEST_P(Window, PiecesThatMeetInTheLayoutLeaveNoSeamBetweenThem) {
    // The tile is one flat colour, so a pixel that differs from it can only come from a join or a
    // gap.
    SpriteFolder sprites(
        {{"Tile.svg", std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                                  "<rect width=\"64\" height=\"64\" fill=\"#0088ff\"/></svg>")}});
    // The widget is given a pointer to this atlas, so it is declared before the runner and
    // outlives it.
    const UIAtlas atlas(sprites.path());
    WindowRunner runner(options());
    GameObject* root = uiRoot();
    auto* tiles = UIFactory::Widget<UITexture>(*root, "Tiles", {0, 320, 0}, UIViewport::kLayoutWidth, 640, 0);
    tiles->setAtlas(&atlas);
    tiles->spriteName = "Tile";
    // 205 units are 102.5 pixels, so every second tile edge falls in the middle of a pixel. The
    // 720 units of the layout hold about three and a half tiles.
    tiles->tileWidth = tiles->tileHeight = 205;
    // Centres at -241, 0 and 241 with a width of 241 make the edges meet exactly. Together they
    // cover -361.5 to 361.5, slightly more than the layout, so the outer edges leave no gap of
    // their own.
    for (int i = 0; i < 3; ++i)
        fill(root, "Strip", {0, 0.53f, 1, 1}, {-241.f + 241.f * static_cast<float>(i), -320, 0}, 241, 640);
    const Screenshot shot = runner.RunAndCapture(2);
    const Rgb blue = rgb(0x0088ffu), strip = rgb(Color{0, 0.53f, 1, 1});
    int seams = 0;
    std::string first;
    // The tiles fill the upper half of the picture and the strips the lower. The bars, 20 pixels
    // on each side, are black and left out.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 20; x < kWidth - 20; ++x) {
            const Rgb seen = rgb(shot.pixel(x, y));
            if (looksLike(seen, y < kHeight / 2 ? blue : strip)) continue;
            // The count goes on over the whole picture while only the first place is kept, for the
            // message.
            if (seams++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    EXPECT_EQ(seams, 0) << "pixels between the pieces, the first at " << first;
    runner.End();
}

TEST_P(Window, QuitFromTheGameEndsTheLoop) {
    Names log, focus;
    WindowRunner runner(options());
    uiRoot()->AddComponent<Probe>(log, focus);
    runner.RunFrames(1);
    // Only a request: the hook is raised by the loop, and the log is checked before any End to
    // show that.
    Application::Quit();
    runner.Run();
    EXPECT_EQ(log, Names{"quit"});
    // The request belongs to the application, not to this runner; left standing, it would end the
    // loop of a later test in the same process.
    Application::clearQuitRequest();
}

TEST_P(Window, CtrlQQuitsAndAPlainQDoesNot) {
    Names log, focus;
    WindowRunner runner(options());
    uiRoot()->AddComponent<Probe>(log, focus);
    runner.RunFrames(1);
    SyntheticInput::Press(SyntheticInput::Key::Q);
    // RunFrames answers true while the loop may go on and false once something ended it.
    EXPECT_TRUE(runner.RunFrames(1));
    SyntheticInput::Press(SyntheticInput::Key::Q, true);
    EXPECT_FALSE(runner.RunFrames(1));
    runner.End();
    // A single entry also shows that the plain Q raised no quit and reached the probe as none of
    // its keys.
    EXPECT_EQ(log, Names{"quit"});
}

TEST_P(Window, AStopSignalEndsTheLoopAtTheNextFrameWithTheQuitHooks) {
    // In a child process of its own: the signal's mark stays for the process's life.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto runUntilSignalled = [] {
        StopSignals::Install();
        Names log, focus;
        WindowRunner runner(options());
        uiRoot()->AddComponent<Probe>(log, focus);
        runner.RunFrames(2);
        // raise returns after the handler has run in this thread, so the mark is set before the
        // next frame begins.
        std::raise(SIGTERM);
        const bool ranOn = runner.RunFrames(1);
        // Called by hand because std::exit below does not destroy local objects, the runner among
        // them.
        runner.End();
        // The parent sees the child's error output and exit status only, so what happened in there
        // is told through this line.
        std::fprintf(stderr, "%s, hooks: %s\n", ranOn ? "ran on" : "stopped",
                     log.empty() ? "" : log[0].c_str());
        std::exit(StopSignals::exitStatus());
    };
    // 143 is 128 + 15, the usual status for a program ended by SIGTERM. The pattern asks that the
    // loop stopped and that the first logged hook was quit.
    EXPECT_EXIT(runUntilSignalled(), ::testing::ExitedWithCode(143), "stopped, hooks: quit");
}

TEST_P(Window, TheWindowDoesNotShrinkBelowALegibleSize) {
    WindowRunner runner(options());
    // Asks for far less than the minimum; the frames after it give the window system time to
    // answer.
    SDL_SetWindowSize(runner.window(), 60, 60);
    runner.RunFrames(2);
    int w = 0, h = 0;
    SDL_GetWindowSize(runner.window(), &w, &h);
    EXPECT_GE(w, WindowRunner::kMinWidth);
    EXPECT_GE(h, WindowRunner::kMinHeight);
    // Multiplied crosswise, so no integer division can hide a small error in the ratio: 270 x 480,
    // for one, gives 4320 on both sides.
    EXPECT_EQ(WindowRunner::kMinWidth * 16, WindowRunner::kMinHeight * 9) << "portrait 9:16";
}

// A coin at its own size and a title, on the UI root.
std::pair<UISprite*, UILabel*> coinAndTitle() {
    // Makes two things to draw, one sprite and one text, which the tests below count on when they
    // count textures and drawn frames.
    GameObject* root = uiRoot();
    auto* coin = GameObject::Create("Coin", root)->AddComponent<UISprite>();
    coin->spriteName = "Coin";
    coin->MakePixelPerfect();
    auto* label = GameObject::Create("Title", root)->AddComponent<UILabel>();
    label->text = "drone-climb";
    return {coin, label};
}

// A screen where nothing moves is drawn once: its frames run on (the game's time, its input)
// but draw and show nothing, until a widget changes or the window's contents are lost.
TEST_P(Window, AStillScreenIsDrawnOnceUntilSomethingChanges) {
    WindowRunner runner(options());
    const auto widgets = coinAndTitle();
    UISprite* coin = widgets.first;
    UILabel* label = widgets.second;
    runner.RunFrames(30);
    // Thirty frames ran and one was drawn: the first had to paint the new screen and the other 29
    // found nothing different.
    EXPECT_EQ(runner.canvas().framesDrawn(), 1);
    EXPECT_EQ(runner.engine().framesRun(), 30);
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a sprite moved",
         [&] {
             coin->transform().setLocalPosition({40, 0, 0});
         }},
        {"a text changed", [&] { label->text = "drone"; }},
        {"a tint changed",
         [&] {
             coin->color = {1, 1, 1, 0.5f};
         }},
        {"the window exposed",
         [&] {
             // A real expose comes from the window system and cannot be called up at will, so the
             // event is made by hand. It carries this window's id, as a real one would.
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_EXPOSED;
             e.window.windowID = SDL_GetWindowID(runner.window());
             SDL_PushEvent(&e);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        // Read before the change, so the single redraw may come in whichever of the ten frames
        // notices it, but must not be repeated.
        const long drawn = runner.canvas().framesDrawn();
        c.make();
        runner.RunFrames(10);
        EXPECT_EQ(runner.canvas().framesDrawn(), drawn + 1);
    }
    // A screenshot draws its frame whatever came before.
    runner.RunAndCapture(1);
    // One first drawing, one for each of the four changes and one for the capture make 6. The
    // capture counts although nothing on the screen had changed since.
    EXPECT_EQ(runner.canvas().framesDrawn(), 6);
}

TEST_P(Window, UnchangedWidgetsKeepTheirTexturesAndScalingReusesAFew) {
    WindowRunner runner(options());
    const auto widgets = coinAndTitle();
    UISprite* coin = widgets.first;
    UILabel* label = widgets.second;
    runner.RunFrames(3);
    const size_t settled = runner.canvas().cachedTextures();
    // One texture for the coin and one for the title.
    EXPECT_EQ(settled, 2u);
    runner.RunFrames(30);
    EXPECT_EQ(runner.canvas().cachedTextures(), settled);
    // 51 scales from 1 to 3 in steps of 0.04, with a frame for each, so every size is really asked
    // for. A texture per size and widget would make about a hundred.
    for (int i = 0; i <= 50; ++i) {
        const float s = 1 + 2 * i / 50.f;
        coin->transform().setLocalScale({s, s, 1});
        label->transform().setLocalScale({s, s, 1});
        runner.RunFrames(1);
    }
    // The sprite's first few sizes are rasterised exactly, the rest in steps.
    EXPECT_LE(runner.canvas().cachedTextures(), settled + (SdlCanvas::kExactSizesPerSprite - 1) + 8 + 14)
        << "a pulse from 1 to 3 times the size";
}

// A label that scales (the resume countdown's pulse) draws at many pixel sizes: all of
// them come from the one open font, resized, so pause after pause opens no more, and text
// is still measured (and rendered) at the size asked for, whatever size came before.
TEST_P(Window, AScalingLabelDrawsEverySizeWithTheOneFont) {
    WindowRunner runner(options());
    GameObject* root = uiRoot();
    auto* label = GameObject::Create("Countdown", root)->AddComponent<UILabel>();
    label->text = "Go";
    runner.RunFrames(3);
    EXPECT_EQ(runner.canvas().openFonts(), 1u);
    // Measures on the canvas directly, without a widget, in a box 600 wide and with an unscaled
    // basis. Text that cannot be measured counts as width 0, which the ASSERT_GT further down
    // catches.
    const auto width = [&](int fontSize) {
        const auto rect = runner.canvas().TextRect("Go 0123", fontSize, UIBasis{}, {-300, -100, 300, 100},
                                                   TextAlignment::Center);
        return rect ? rect->xMax - rect->xMin : 0.f;
    };
    // Taken before the label has gone through its sizes, to be compared with the same measurement
    // afterwards.
    const float before = width(40);
    for (int pulse = 0; pulse < 3; ++pulse) {
        for (int i = 0; i <= 30; ++i) {
            const float s = 1 + 2 * i / 30.f;
            label->transform().setLocalScale({s, s, 1});
            runner.RunFrames(1);
            // Checked in each frame, not just at the end, so that a second font opened for a
            // moment and closed again is noticed too. ASSERT stops at the first bad scale instead
            // of repeating the message.
            ASSERT_EQ(runner.canvas().openFonts(), 1u) << "pulse " << pulse << ", scale " << s;
        }
        label->transform().setLocalScale({1, 1, 1});
        // A long still stretch between pulses: taking up the scaling again afterwards must do with
        // the same single font.
        runner.RunFrames(300);
    }
    ASSERT_GT(before, 0);
    // Exactly equal, not nearly: a font left at another size by the pulse would show here.
    EXPECT_EQ(width(40), before);
    // Glyph widths are rounded at each size, so double the size is only about double the width.
    EXPECT_NEAR(width(80) / width(40), 2, 0.1) << "twice the size, twice as wide";
}

TEST_P(Window, ACountingNumberMakesNoTextTextureAFrameWhileOtherTextStillDoes) {
    WindowRunner runner(options());
    GameObject* root = uiRoot();
    auto* score = GameObject::Create("Score", root)->AddComponent<UILabel>();
    score->text = "0";
    score->fontSize = 60;
    auto* caption = GameObject::Create("Caption", root)->AddComponent<UILabel>();
    caption->text = "Score 0";
    caption->transform().setLocalPosition({0, 200, 0});
    runner.RunFrames(2);
    // The caption's first text is already drawn by now and its texture is part of this count.
    const long settled = runner.canvas().textTexturesMade();
    for (int n = 1; n <= 120; ++n) {
        // Runs from 37 to 4440, so the number grows from two digits to four and changes in every
        // frame.
        score->text = std::to_string(n * 37);
        runner.RunFrames(1);
    }
    EXPECT_EQ(runner.canvas().textTexturesMade(), settled) << "the digits come from one strip a size";
    // The score keeps one size throughout, so a single strip has to serve all 120 numbers.
    EXPECT_EQ(runner.canvas().digitStripsMade(), 1);
    for (int n = 1; n <= 3; ++n) {
        // Starts at 1 because "Score 0" was drawn before the count was taken; each of the three
        // texts is new and costs one texture.
        caption->text = "Score " + std::to_string(n);
        runner.RunFrames(1);
    }
    EXPECT_EQ(runner.canvas().textTexturesMade(), settled + 3) << "text with letters: a texture each";
}

TEST_P(Window, SpritesShareAnAtlasPage) {
    WindowRunner runner(options());
    GameObject* root = uiRoot();
    const char* names[] = {"Coin", "Coin_Icon", "Star", "Cloud_1", "Cloud_2", "Obstacle_1", "Button_Play"};
    float y = -500;
    for (const char* name : names) {
        auto* sprite = GameObject::Create(name, root)->AddComponent<UISprite>();
        sprite->spriteName = name;
        sprite->MakePixelPerfect();
        // y grows before it is used, so the seven sprites stand 140 units apart from -360 to 480.
        sprite->transform().setLocalPosition({0, y += 140, 0});
    }
    runner.RunFrames(2);
    // Each sprite keeps an entry of its own, and the next check asks that all seven lie on the
    // same page.
    EXPECT_EQ(runner.canvas().cachedTextures(), std::size(names));
    EXPECT_EQ(runner.canvas().spritePages(), 1u);
}

namespace {
// Counts the game's frames and notes the game's real time at each pause hook.
class Watch : public Component {
public:
    void Update() override { ++updates; }
    void OnApplicationPause(bool) override { stamps.push_back(Time::realtimeSinceStartup()); }
    // Atomic because the timer thread reads it, in Waker::Fire, while the game's thread may be
    // counting.
    std::atomic<long> updates = 0;
    // Written and read on the thread that runs the frames, so it needs no lock.
    std::vector<double> stamps;
};

// Shows the window again from SDL's timer thread while the runner sleeps on a hidden one,
// noting how many frames the game had run by then. It gives the window the focus too, as a
// desktop does with a window shown again: a window manager takes the focus from a hidden one.
struct Waker {
    SyntheticInput::WindowChange restore;
    const Watch* watch;
    // Stays -1 if the timer never fired, which no frame count can equal, so the test fails in that
    // case too.
    long updatesSeen = -1;
    static Uint32 Fire(Uint32, void* self) {
        auto* waker = static_cast<Waker*>(self);
        // Must be read before the events below: once the window counts as shown, the runner may
        // wake and run a frame at once.
        waker->updatesSeen = waker->watch->updates;
        SyntheticInput::Window(waker->restore);
        SyntheticInput::Focus(true);
        // To SDL, 0 means that the timer does not fire again.
        return 0;
    }
};

// On x11 a window manager decides where a window goes, its frame, minimising and focus:
// such a test runs on a desktop of its own, where no other test's window takes the focus. A
// test that sends the window's focus and visibility changes itself has no window manager
// there, whose own answers to them (focusing a window shown again) would race with its own.
std::unique_ptr<PrivateDesktop> ownDesktop(
    const char* driver, PrivateDesktop::WindowManager manager = PrivateDesktop::WindowManager::Openbox) {
    // No desktop for the other drivers: callers take the null pointer to mean that no window
    // manager is involved.
    if (std::string(driver) != "x11") return nullptr;
    return std::make_unique<PrivateDesktop>(manager);
}
}  // namespace

TEST_P(Window, AHiddenOrMinimisedWindowPausesTheGameAndRunsNoFramesUntilShown) {
    // Declared before the runner, so the window is gone before the desktop it stands on.
    const auto desktop = ownDesktop(GetParam(), PrivateDesktop::WindowManager::None);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
    Names log, focus;
    WindowRunner runner(options());
    GameObject* root = uiRoot();
    root->AddComponent<Probe>(log, focus);
    auto* watch = root->AddComponent<Watch>();
    using Change = SyntheticInput::WindowChange;
    const struct {
        const char* how;
        std::function<void()> hide;
        Change restore;
    } cases[] = {
        {"hidden", [&] { SDL_HideWindow(runner.window()); }, Change::Shown},
        {"minimised", [] { SyntheticInput::Window(Change::Minimized); }, Change::Restored},
    };
    const SystemClock wall;
    for (const auto& c : cases) {
        runner.RunFrames(2);
        focus.clear();
        watch->stamps.clear();
        const long frame = runner.engine().time().frameCount, updates = watch->updates;
        c.hide();
        Waker waker{c.restore, watch};
        const double from = wall.monotonicSeconds();
        // Started before the frame is asked for, because the next call sleeps while the window is
        // away. Without this timer nothing would bring the window back.
        const SDL_TimerID timer = SDL_AddTimer(200, &Waker::Fire, &waker);
        ASSERT_NE(timer, 0) << SDL_GetError();
        // Returns only after the timer has shown the window again, since the one frame it was
        // asked for cannot run before that.
        const bool ranOn = runner.RunFrames(1);
        const double hiddenFor = wall.monotonicSeconds() - from;
        // The timer holds a pointer to waker, a local of this turn of the loop, and must not fire
        // once that is gone.
        SDL_RemoveTimer(timer);  // should the runner not have waited for it
        ASSERT_TRUE(ranOn);
        EXPECT_EQ(waker.updatesSeen, updates) << c.how << ": no frame ran while the window was away";
        // The frame counter went up by the one frame after the return; the time asleep was not
        // made up for with extra frames.
        EXPECT_EQ(runner.engine().time().frameCount, frame + 1) << c.how;
        // The focus comes back just after the window (the frame ran at the window's return).
        runner.RunFrames(1);
        EXPECT_EQ(focus, (Names{"pause", "resume"})) << c.how;
        ASSERT_EQ(watch->stamps.size(), 2u);
        // The window is away for about 200 ms, so the game's clock may move by some 50 ms at most
        // between the two hooks.
        EXPECT_LT(watch->stamps[1] - watch->stamps[0], hiddenFor / 4)
            << c.how << ": the game's real time stood still while hidden";
        // The shown event of the first case was only a message: the real window is still hidden
        // and has to be shown before the next case.
        SDL_ShowWindow(runner.window());
    }
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

TEST_P(Window, FocusAndVisibilityTogetherRaiseEachPauseHookOnce) {
    const auto desktop = ownDesktop(GetParam(), PrivateDesktop::WindowManager::None);
    Names log, focus;
    WindowRunner runner(options());
    uiRoot()->AddComponent<Probe>(log, focus);
    enum Event { Blur, Focus, Minimise, Restore, Hide, Show };
    // The cases build on each other: the second leaves the window shown but without focus, and
    // that is why a lone Focus in the third raises resume. Reordering them changes the expected
    // hooks.
    const struct {
        std::vector<Event> events;  // all in the queue before one frame
        Names hooks;
    } cases[] = {
        {{Blur, Minimise, Restore, Focus}, {"pause", "resume"}},
        {{Minimise, Blur, Hide, Restore, Show}, {"pause"}},  // shown again, but not focused
        {{Focus}, {"resume"}},
        {{Hide, Show, Minimise, Restore}, {"pause", "resume", "pause", "resume"}},
        {{Focus, Show, Restore}, {}},
    };
    runner.RunFrames(1);
    for (const auto& c : cases) {
        focus.clear();
        for (Event e : c.events) {
            if (e == Blur || e == Focus)
                SyntheticInput::Focus(e == Focus);
            else
                SyntheticInput::Window(e == Minimise  ? SyntheticInput::WindowChange::Minimized
                                       : e == Restore ? SyntheticInput::WindowChange::Restored
                                       : e == Hide    ? SyntheticInput::WindowChange::Hidden
                                                      : SyntheticInput::WindowChange::Shown);
        }
        // True also after the second case: a window that is visible but not focused pauses the
        // game, yet its frames go on.
        EXPECT_TRUE(runner.RunFrames(1));
        // The difference of the two addresses is the index of the case.
        EXPECT_EQ(focus, c.hooks) << "case " << &c - cases;
    }
}

TEST_P(Window, ControllerButtonsReachTheGameAsKeys) {
    Names log, focus;
    WindowRunner runner(options());
    uiRoot()->AddComponent<Probe>(log, focus);
    // The cross and the shoulder buttons give the same two keys. The buttons with an empty list
    // must reach the probe as none of its keys.
    const std::pair<SDL_GameControllerButton, Names> cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {"left"}},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {"left"}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {"right"}},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {"right"}},
        {SDL_CONTROLLER_BUTTON_BACK, {"back"}},
        {SDL_CONTROLLER_BUTTON_A, {}},
        {SDL_CONTROLLER_BUTTON_START, {}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {}},
    };
    runner.RunFrames(1);
    for (const auto& [button, keys] : cases) {
        log.clear();
        SyntheticInput::ControllerButton(button);
        EXPECT_TRUE(runner.RunFrames(1));
        EXPECT_EQ(log, keys) << SDL_GameControllerGetStringForButton(button);
    }
}

TEST_P(Window, AControllerPluggedInWhileTheGameRunsHopsAndGoesWhenUnplugged) {
    // Joystick buttons count only for a focused window unless this is set; on a shared
    // display the focus is anybody's.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    Names log, focus;
    WindowRunner runner(options());
    uiRoot()->AddComponent<Probe>(log, focus);
    runner.RunFrames(1);
    // A joystick that exists inside SDL only, with every standard axis and button and no hat. It
    // is made after the first frame, so the runner has to find it while running.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // SDL announces the new device as an event, and the runner opens it when this frame handles
    // that event.
    runner.RunFrames(1);
    EXPECT_EQ(runner.openControllers(), 1u);
    // Finds a controller that is already open and opens none itself, so a null here means that the
    // runner did not take it.
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(pad, nullptr) << "the runner opened it";
    const std::pair<SDL_GameControllerButton, Names> cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {"left"}},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {"right"}},
        {SDL_CONTROLLER_BUTTON_BACK, {"back"}}};
    for (const auto& [button, keys] : cases) {
        // Translates the controller's button into the raw joystick button of this device, since
        // the virtual joystick is pressed by raw number.
        const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(pad, button);
        ASSERT_EQ(bind.bindType, SDL_CONTROLLER_BINDTYPE_BUTTON);
        log.clear();
        // Pressed for one frame and released for the next: SDL picks up a virtual button's state
        // when it updates, so a release without a frame in between would wipe out the press.
        SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(pad), bind.value.button, SDL_PRESSED);
        runner.RunFrames(1);
        SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(pad), bind.value.button, SDL_RELEASED);
        runner.RunFrames(1);
        // One entry after both frames: the key counts when it goes down, and the release adds
        // nothing.
        EXPECT_EQ(log, keys) << SDL_GameControllerGetStringForButton(button);
    }
    SDL_JoystickDetachVirtual(device);
    runner.RunFrames(1);
    // The pad pointer from above must not be used from here on, as the runner has closed the
    // controller.
    EXPECT_EQ(runner.openControllers(), 0u);
}

TEST_P(Window, HitboxesAreOutlinedWhereTheCollidersAreInTheirColoursAndF3SwitchesThem) {
    WindowRunner::Options o = options();
    const Color kObstacleBox{1, 0, 0, 1}, kCoinBox{1, 0.8f, 0, 1}, kDroneBox{0, 1, 0, 1},
        kZoneBox{0, 0.4f, 1, 1};
    o.hitboxes.visible = true;
    o.hitboxes.tagColors = {{"Obstacle", kObstacleBox}, {"Coin", kCoinBox}};
    o.hitboxes.solidBodyColor = kDroneBox;
    o.hitboxes.triggerBodyColor = kZoneBox;
    WindowRunner runner(o);
    const Rgb sky{40, 40, 40};
    GameObject* root = uiRoot();
    fill(root, "Sky", {sky.r / 255.f, sky.g / 255.f, sky.b / 255.f, 1}, {}, 720, 1280, -10);
    // One box for each way a colour is chosen: by tag for the first two, then, for untagged
    // objects with a body, by whether the collider is solid or a trigger.
    struct Box {
        const char* name;
        const char* tag;
        Vector3 at;
        Vector2 size;
        bool body, trigger;
        Color color;
        BoxCollider* collider = nullptr;
    } boxes[] = {
        {"Obstacle", "Obstacle", {-150, 300, 0}, {200, 60}, false, false, kObstacleBox},
        {"Coin", "Coin", {150, 300, 0}, {80, 80}, false, true, kCoinBox},
        {"Hero", "", {0, -300, 0}, {100, 60}, true, false, kDroneBox},
        {"GodModeScript", "", {0, 0, 0}, {600, 200}, true, true, kZoneBox},
    };
    // By reference, so the collider made here is kept in the array for the crash at the end.
    for (Box& b : boxes) {
        GameObject* object = GameObject::Create(b.name, root);
        object->setTag(b.tag);
        object->transform().setLocalPosition(b.at);
        b.collider = object->AddComponent<BoxCollider>();
        b.collider->size = {b.size.x, b.size.y, 1};
        b.collider->isTrigger = b.trigger;
        if (b.body) object->AddComponent<Rigidbody>();
    }
    // The middle of an outline three units wide, drawn inward from the edge: the obstacle's left
    // side is at -150 - 100 = -250, so this gives -248.5.
    auto leftEdge = [](const Box& b) { return Vector2{b.at.x - b.size.x / 2 + 1.5f, b.at.y}; };
    // Eight units, four pixels, beyond the edge: clear of the outline even with smoothing.
    auto outside = [](const Box& b) { return Vector2{b.at.x - b.size.x / 2 - 8, b.at.y}; };

    Screenshot shot = runner.RunAndCapture(2);
    for (const Box& b : boxes) {
        EXPECT_TRUE(outlinedNear(shot, leftEdge(b), rgb(b.color))) << b.name;
        EXPECT_TRUE(looksLike(pixelAt(shot, outside(b)), sky)) << b.name << ": nothing beside the box";
        // A point between the centre and the upper edge, where a filled box would show its colour.
        EXPECT_TRUE(looksLike(pixelAt(shot, {b.at.x, b.at.y + b.size.y / 4}), sky)) << b.name << ": hollow";
    }
    SyntheticInput::Press(SyntheticInput::Key::F3);
    // The key is handled within the one frame that is captured, so the switch shows at once.
    shot = runner.RunAndCapture(1);
    for (const Box& b : boxes)
        EXPECT_TRUE(looksLike(pixelAt(shot, leftEdge(b)), sky)) << b.name << ": F3 hides";
    SyntheticInput::Press(SyntheticInput::Key::F3);
    shot = runner.RunAndCapture(1);
    EXPECT_TRUE(outlinedNear(shot, leftEdge(boxes[0]), rgb(kObstacleBox))) << "F3 shows again";

    // The drone crashes into the obstacle: the obstacle stays outlined where it was.
    Box& obstacle = boxes[0];
    Box& drone = boxes[2];
    drone.collider->gameObject().AddComponent<Crasher>();
    // Puts the drone's box in the middle of the obstacle's, and the next frame finds the overlap.
    drone.collider->transform().setLocalPosition(obstacle.at);
    shot = runner.RunAndCapture(1);
    // The obstacle's object is switched off by the crash, so the outline seen next cannot come
    // from a live collider.
    ASSERT_FALSE(obstacle.collider->gameObject().activeSelf());
    EXPECT_TRUE(outlinedNear(shot, leftEdge(obstacle), rgb(kObstacleBox))) << "pinned";
    // The drone's left edge would now be at -150 - 50 + 1.5 = -198.5, inside the obstacle's hollow
    // part (-250 to -50), so the obstacle's own outline cannot be mistaken for it.
    EXPECT_TRUE(looksLike(pixelAt(shot, {obstacle.at.x - drone.size.x / 2 + 1.5f, obstacle.at.y}), sky))
        << "the drone's collider is off: no green box";
    // Turning the drone's collider on again is taken as the start of a new run, which lets go of
    // the outline kept from the crash. The obstacle is still inactive, so nothing draws it anew.
    drone.collider->setEnabled(true);  // the next run
    shot = runner.RunAndCapture(1);
    EXPECT_TRUE(looksLike(pixelAt(shot, leftEdge(obstacle)), sky)) << "the pin goes with the next run";
}

TEST_P(Window, TheWindowOpensWithTheSizeAndPlaceItClosedWith) {
    const auto desktop = ownDesktop(GetParam());
    ScratchDir dir;
    // Sends window.json into the scratch folder, so the test neither reads nor changes the
    // player's own. It must come before the first runner that remembers, and it is lifted at the
    // end of the test.
    DataPaths::overrideDataDir(dir.path());
    const auto file = dir.path() / WindowGeometry::kFileName;
    WindowRunner::Options remembering = options();
    // No size of its own is asked for, which leaves the choice to the saved geometry.
    remembering.width = remembering.height = 0;
    remembering.rememberGeometry = true;
    auto geometry = [](WindowRunner& runner) {
        WindowGeometry::Rect r;
        SDL_GetWindowPosition(runner.window(), &r.x, &r.y);
        SDL_GetWindowSize(runner.window(), &r.width, &r.height);
        return r;
    };
    // A window manager frames and places a new window a moment after it shows: frames run
    // until the window has its frame (on the desktop that has a window manager) and has
    // stood still for a while.
    auto framed = [&](WindowRunner& runner) {
        int top = 0;
        // Without a private desktop there is no window manager to wait for, so the window counts
        // as framed at once.
        return !desktop ||
               (SDL_GetWindowBordersSize(runner.window(), &top, nullptr, nullptr, nullptr) == 0 && top > 0);
    };
    auto settled = [&](WindowRunner& runner) {
        WindowGeometry::Rect last = geometry(runner);
        // Ends once the window has a frame and ten readings in a row were the same. The limit of
        // 1000 frames, with 5 ms after each, gives up after five seconds or a little more.
        for (int still = 0, frame = 0; (still < 10 || !framed(runner)) && frame < 1000; ++frame) {
            runner.RunFrames(1);
            SDL_Delay(5);
            const WindowGeometry::Rect now = geometry(runner);
            // Any movement starts the count again, so ten scattered still frames are not enough.
            still = now == last ? still + 1 : 0;
            last = now;
        }
        EXPECT_TRUE(framed(runner)) << "the window manager gave the window no frame";
        return last;
    };
    const WindowGeometry::Rect placed{30, 40, 300, 540};
    WindowGeometry::Rect closedAt;
    {
        WindowRunner runner(remembering);
        SDL_SetWindowSize(runner.window(), placed.width, placed.height);
        SDL_SetWindowPosition(runner.window(), placed.x, placed.y);
        // The place is measured, not assumed: a window manager may put the window elsewhere than
        // asked. So below only the size is compared with placed, and the later starts with
        // closedAt.
        closedAt = settled(runner);
        runner.End();
    }
    EXPECT_EQ(closedAt.width, placed.width);
    EXPECT_EQ(closedAt.height, placed.height);
    // Several starts in a row, because an error of one title bar per start would add up.
    for (int start = 1; start <= 3; ++start) {
        WindowRunner runner(remembering);
        EXPECT_EQ(settled(runner), closedAt)
            << "start " << start << ": where it closed, not a title bar lower";
        runner.End();
    }
    // The first text is JSON cut short; the second is whole but describes a window of 30 x 54,
    // below the minimum. They are refused on different grounds and must end alike.
    for (const char* damaged : {"{\"x\": 30,", R"({"x": 30, "y": 40, "width": 30, "height": 54})"}) {
        std::ofstream(file, std::ios::trunc) << damaged;
        // Opened before the runner, which reads the file while it is being made.
        PlatformLog::Capture log;
        WindowRunner runner(remembering);
        EXPECT_NE(geometry(runner), placed) << damaged << ": opens as on a first run";
        const auto lines = log.lines(PlatformLog::Level::Warning);
        ASSERT_EQ(lines.size(), 1u) << damaged;
        EXPECT_EQ(lines[0].rfind("ignoring the saved window geometry in " + file.string(), 0), 0u)
            << lines[0];
        runner.End();
        // Given a display of 16384 x 16384, so that Load does not cut the size and shows what was
        // really written.
        const auto saved = WindowGeometry::Load(file, {{0, 0, 16384, 16384}}, WindowRunner::kMinWidth,
                                                WindowRunner::kMinHeight);
        ASSERT_TRUE(saved) << damaged << ": replaced at the close";
        // The runner has ended but is not yet destroyed, so its window can still be measured.
        EXPECT_EQ(saved->width, geometry(runner).width) << damaged;
        EXPECT_EQ(saved->height, geometry(runner).height) << damaged;
    }
    std::filesystem::remove(file);
    // The file was removed just before, so if it is there afterwards this runner wrote it.
    WindowRunner(options()).End();
    EXPECT_FALSE(std::filesystem::exists(file)) << "only a runner that remembers writes it";
    DataPaths::clearOverride();
}

// A kept size larger than the display (a damaged or hand-made file) would cost the memory
// of its pixels and be kept at every close: the window opens within the display and is
// kept so.
TEST_P(Window, ASavedWindowLargerThanTheDisplayOpensAndIsKeptWithinIt) {
    ScratchDir dir;
    DataPaths::overrideDataDir(dir.path());
    const auto file = dir.path() / WindowGeometry::kFileName;
    // At four bytes a pixel, 16384 x 16384 would take 1 GiB for a single picture.
    std::ofstream(file) << R"({"x": 0, "y": 0, "width": 16384, "height": 16384})";
    WindowRunner::Options remembering = options();
    remembering.width = remembering.height = 0;
    remembering.rememberGeometry = true;
    SDL_Rect usable{};
    int w = 0, h = 0;
    {
        WindowRunner runner(remembering);
        // Can be asked only while a runner exists, since SDL's video has to be running. The usable
        // bounds leave out what the desktop keeps for panels.
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
        runner.RunFrames(2);
        SDL_GetWindowSize(runner.window(), &w, &h);
        runner.End();
    }
    EXPECT_EQ(w, usable.w);
    EXPECT_EQ(h, usable.h);
    const auto saved =
        WindowGeometry::Load(file, {{0, 0, 16384, 16384}}, WindowRunner::kMinWidth, WindowRunner::kMinHeight);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width, usable.w);
    EXPECT_EQ(saved->height, usable.h);
    DataPaths::clearOverride();
}

// F11 and Ctrl+Q as a player presses them, through the X server: full screen fills the
// display whether a window manager carries it out or none is there (where SDL would lay the
// game out for the display in a window left at its size), the game draws at the size the
// window has, and Ctrl+Q quits in full screen too.
TEST(WindowFullScreen, F11FillsTheDisplayWithOrWithoutAWindowManagerAndCtrlQQuits) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test starts an Xvfb)";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    using Manager = PrivateDesktop::WindowManager;
    using Size = DesktopWindowSize::Size;
    const Size display{PrivateDesktop::kWidth, PrivateDesktop::kHeight}, windowed{kWidth, kHeight};
    for (const Manager manager : {Manager::None, Manager::Openbox}) {
        SCOPED_TRACE(manager == Manager::None ? "no window manager" : "openbox");
        // A fresh desktop for each turn, made before the runner that opens its window there and
        // destroyed after it.
        const PrivateDesktop desktop(manager);
        WindowRunner::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.paced = false;
        WindowRunner runner(o);
        Names log, focus;
        uiRoot()->AddComponent<Probe>(log, focus);
        // Frames until `done` holds (the desktop answers a moment later); false if it never does.
        bool ended = false;  // the loop was ended
        const auto runUntil = [&](const std::function<bool()>& done) {
            for (int frame = 0; frame < 400 && !done(); ++frame) {
                // RunFrames stands on the left of the || so that it is called each time; the other
                // way round, no frame would run once ended is true.
                ended = !runner.RunFrames(1) || ended;
                SDL_Delay(5);
            }
            // Asked once more, so a condition met by the very last frame still counts.
            return done();
        };
        // The pointer over the window, where the desktop sends the keys when no one gives
        // the window the focus.
        const auto press = [&](const char* key, bool ctrl = false) {
            // Read anew for each key, because going to full screen and back moves and resizes the
            // window.
            int x = 0, y = 0;
            SDL_GetWindowPosition(runner.window(), &x, &y);
            const Size size = DesktopWindowSize::Of(runner.window());
            DesktopKeys::MovePointer(x + size.width / 2, y + size.height / 2);
            DesktopKeys::Press(key, ctrl);
        };
        // With a window manager this waits until the window has the focus. With none nobody gives
        // it, so the condition holds at once and the pointer's place has to do.
        ASSERT_TRUE(runUntil([&] {
            return (SDL_GetWindowFlags(runner.window()) & SDL_WINDOW_INPUT_FOCUS) || manager == Manager::None;
        }));
        runner.RunFrames(5);
        // Goes full, back and full again. The second turn stops before the way back, so Ctrl+Q
        // below is pressed in full screen.
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time == 1 ? "the first time" : "again");
            press("F11");
            ASSERT_TRUE(runUntil([&] { return runner.fullScreen(); }));
            // The flag can change before the desktop has resized the window, so the size is waited
            // for separately.
            EXPECT_TRUE(runUntil([&] { return DesktopWindowSize::Of(runner.window()) == display; }));
            const Screenshot shot = runner.RunAndCapture(1);
            EXPECT_EQ((Size{shot.width(), shot.height()}), DesktopWindowSize::Of(runner.window()))
                << "drawn at the size the window has";
            if (time == 2) break;
            press("F11");
            ASSERT_TRUE(runUntil([&] { return !runner.fullScreen(); }));
            EXPECT_TRUE(runUntil([&] { return DesktopWindowSize::Of(runner.window()) == windowed; }));
        }
        // None of the F11 presses may have ended the loop; otherwise the check of Ctrl+Q below
        // would prove nothing.
        EXPECT_FALSE(ended);
        press("q", true);
        EXPECT_TRUE(runUntil([&] { return ended; })) << "Ctrl+Q ends the loop";
        runner.End();
        EXPECT_EQ(log, Names{"quit"});
        EXPECT_TRUE(UIToast::Showing().empty());
    }
}

// The last argument puts the driver's name in place of a number at the end of each test's name, so
// a single driver can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Drivers, Window, ::testing::Values("x11", "offscreen", "dummy"),
                         [](const auto& info) { return std::string(info.param); });

TEST(RendererChoice, KnowsTheRasterisersThatRunOnTheCpu) {
    // The Radeon's string contains LLVM as well, because its driver compiles shaders with it, so
    // that word alone must not mark a renderer as running on the CPU. An empty string does not
    // count as one either.
    const struct {
        const char* glRenderer;
        bool onCpu;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RendererChoice::IsSoftwareRasteriser(c.glRenderer), c.onCpu) << c.glRenderer;
}

namespace {
// The name of the renderer the window draws with.
std::string rendererOf(WindowRunner::Options options) {
    WindowRunner runner(std::move(options));
    runner.RunFrames(1);
    SDL_RendererInfo info;
    // On failure SDL's message is returned in place of a name, so the caller's comparison fails
    // and prints the reason.
    if (SDL_GetRendererInfo(SDL_GetRenderer(runner.window()), &info) != 0) return SDL_GetError();
    // The name is copied into the returned string before the runner, and SDL's renderer with it,
    // is destroyed.
    return info.name;
}
}  // namespace

TEST_P(Window, WithoutAGpuTheWindowDrawsWithTheSoftwareRenderer) {
    std::error_code ec;
    // The overloads with an error code report a path that cannot be examined as not there instead
    // of throwing.
    if (std::filesystem::exists("/dev/dri", ec) || std::filesystem::exists("/dev/nvidia0", ec))
        GTEST_SKIP() << "a GPU machine may well draw with GL";
    // SetUp forces the software renderer; with the variable gone the runner has to come to that
    // choice itself.
    unsetenv("SDL_RENDER_DRIVER");
    EXPECT_EQ(rendererOf(options()), "software");
    setenv("SDL_RENDER_DRIVER", "software", 1);
}

TEST_P(Window, SdlRenderDriverForcesTheSoftwareRenderer) {
    setenv("SDL_RENDER_DRIVER", "software", 1);
    EXPECT_EQ(rendererOf(options()), "software");
}

TEST(FontLocator, AsksFontconfigAndFallsBackToTheDebianPath) {
    constexpr const char* kDebian = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::is_regular_file(kDebian)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    // A fontconfig setup of the test's own that knows one copy of the font, and one that
    // knows no fonts at all.
    const auto dir = std::filesystem::temp_directory_path() / ("drone-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "fonts");
    // overwrite_existing lets the test start over a folder left by an earlier process that had the
    // same id.
    std::filesystem::copy_file(kDebian, dir / "fonts" / "DejaVuSans.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir / "copy.conf") << "<?xml version=\"1.0\"?><fontconfig><dir>" << (dir / "fonts").string()
                                     << "</dir><cachedir>" << (dir / "cache").string()
                                     << "</cachedir></fontconfig>";
    std::ofstream(dir / "none.conf") << "<?xml version=\"1.0\"?><fontconfig></fontconfig>";
    // With copy.conf the answer must be the copy, though the Debian file exists too: fontconfig is
    // asked first. none.conf knows no font, so the fixed path has to step in.
    const std::pair<std::string, std::filesystem::path> cases[] = {
        {"copy.conf", dir / "fonts" / "DejaVuSans.ttf"},
        {"none.conf", kDebian},
    };
    const char* saved = std::getenv("FONTCONFIG_FILE");
    // Kept as a string of its own, since the loop's setenv calls can invalidate the pointer from
    // getenv.
    const std::string before = saved ? saved : "";
    for (const auto& [conf, expected] : cases) {
        setenv("FONTCONFIG_FILE", (dir / conf).c_str(), 1);
        // Both setups are asked in one process, so an answer remembered from the first would fail
        // the second.
        EXPECT_EQ(FontLocator::DejaVuSans(), expected) << conf;
    }
    // A variable that was not set is removed again rather than left empty, since fontconfig may
    // treat the two differently.
    if (saved)
        setenv("FONTCONFIG_FILE", before.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
    std::filesystem::remove_all(dir);
}
