/*
 * Runs the window backend with real SDL drivers and checks drawing, input, lifecycle hooks, the
 * ways to quit, the minimum size and the texture cache. The fixture sets SDL's environment in
 * SetUp, so a test builds its WindowRunner only after that, then creates its scene, injects events
 * and runs a counted number of frames. Drawing is judged by pixels at layout points, input by what
 * click listeners and a Probe write into the test's logs. The Window tests repeat for three
 * drivers, while the font lookup at the end needs no window and works on fontconfig files of its
 * own.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backend/FontLocator.h"
#include "platform/backend/Screenshot.h"
#include "platform/backend/SdlCanvas.h"
#include "platform/backend/StopSignals.h"
#include "platform/backend/SyntheticInput.h"
#include "platform/backend/WindowRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/system/Application.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UIViewport.h"

namespace {
using Names = std::vector<std::string>;
constexpr int kWidth = 400, kHeight = 640;  // layout at half size, with bars of 20 pixels left and right

struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& out, Rgb c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Takes 0xAARRGGBB and drops the alpha: 0xFFF5C842 gives (245, 200, 66). The channels are ints so
// that their differences can go below zero in looksLike.
Rgb rgb(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 255), static_cast<int>((argb >> 8) & 255),
            static_cast<int>(argb & 255)};
}

// Layout points count from the centre with y upwards. In the 400 by 640 window {-200, 300} is
// pixel (200 - 100, 320 - 150) = (100, 170).
Rgb pixelAt(const Screenshot& shot, Vector2 layout) {
    const Vector2 p = UIViewport(shot.width(), shot.height()).ToPixels(layout);
    return rgb(shot.pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
}

::testing::AssertionResult looksLike(Rgb seen, Rgb expected) {
    // The margin is per channel, so a large error in one colour is not hidden by a good match in
    // the others.
    if (std::abs(seen.r - expected.r) <= 24 && std::abs(seen.g - expected.g) <= 24 &&
        std::abs(seen.b - expected.b) <= 24)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "saw " << seen << ", expected about " << expected;
}

// `position` is the rectangle's centre relative to the parent, and the size is in layout units,
// two to a pixel here. `depth` orders widgets within one panel only.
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

// The parameter is the name of the SDL video driver the test runs on.
class Window : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string driver = GetParam();
        // A skip in SetUp also keeps the test's body from running, so no window is tried without a
        // display.
        if (driver == "x11" && !std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display (scripts/test starts an Xvfb)";
        // The last argument replaces values already in the environment, so a driver left by the
        // previous parameter does not carry over.
        setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Static, so that a lambda without captures can call it, as the stop signal test does.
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
    // Only references are kept, and the quit hook writes through them. The logs must therefore be
    // declared before the runner, so that they outlive it.
    Probe(Names& log, Names& focus) : log_(log), focus_(focus) {}
    void Update() override {
        if (Input::GetKeyDown(KeyCode::LeftArrow)) log_.push_back("left");
        if (Input::GetKeyDown(KeyCode::RightArrow)) log_.push_back("right");
        // The window's Back and Escape keys both arrive as this one key code, which is why their
        // steps expect the same entry.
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
    // Blue covers x -240 to 0 and Red -120 to 120, so they share -120 to 0, where the probe at -60
    // must see blue. Red's own depth of 50 does not help it: panels are ordered first, and widget
    // depth counts only within a panel.
    fill(panel(root, "Back", 1), "Red", {1, 0, 0, 1}, {0, 300, 0}, 240, 240, 50);
    auto* coin = GameObject::Create("Coin", root)->AddComponent<UISprite>();
    coin->spriteName = "Coin";
    coin->MakePixelPerfect();
    coin->transform().setLocalPosition({0, -200, 0});
    // The scale is what the two probes under the coin test. The one 60 units below its centre must
    // hit the coin and the one at 120 must miss, so unscaled the coin would reach less than 40
    // units and the first probe would see sky.
    coin->transform().setLocalScale({3, 3, 1});
    auto* label = GameObject::Create("Score", root)->AddComponent<UILabel>();
    label->text = "88";
    label->fontSize = 160;
    label->width = 600;
    label->height = 200;
    label->transform().setLocalPosition({0, -480, 0});

    const auto file =
        std::filesystem::temp_directory_path() / ("drone-shot-" + std::to_string(::getpid()) + ".png");
    // Goes through a file on purpose, so writing and reading the PNG are tested along with the
    // drawing.
    runner.RunAndSaveScreenshot(3, file);
    const Screenshot shot = Screenshot::LoadPng(file);
    std::filesystem::remove(file);
    // The pixel positions below assume this size, so a wrong one stops the test here.
    ASSERT_EQ(shot.width(), kWidth);
    ASSERT_EQ(shot.height(), kHeight);

    EXPECT_TRUE(looksLike(pixelAt(shot, {-200, 300}), blue));
    EXPECT_TRUE(looksLike(pixelAt(shot, {-60, 300}), blue)) << "the deeper panel covers the other";
    EXPECT_TRUE(looksLike(pixelAt(shot, {60, 300}), red));
    EXPECT_TRUE(looksLike(pixelAt(shot, {0, 100}), sky));
    EXPECT_TRUE(looksLike(pixelAt(shot, {0, -260}), coinFace)) << "the coin sprite, three times its size";
    EXPECT_TRUE(looksLike(pixelAt(shot, {0, -320}), sky)) << "just below the coin";
    EXPECT_TRUE(looksLike(pixelAt(shot, {-300, -480}), sky)) << "left of the text";
    int bright = 0;
    // Layout y points up and pixel y down, so the corner at -400 is the upper one. The box runs
    // from pixel (140, 520) to (260, 600), 9600 pixels in all.
    const Vector2 from = UIViewport(kWidth, kHeight).ToPixels({-120, -400});
    const Vector2 to = UIViewport(kWidth, kHeight).ToPixels({120, -560});
    for (int y = static_cast<int>(from.y); y < static_cast<int>(to.y); ++y)
        for (int x = static_cast<int>(from.x); x < static_cast<int>(to.x); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) ++bright;
    // Only pure white is counted, which leaves out the blended edges of the strokes, so the bound
    // is far below the area of the box.
    EXPECT_GT(bright, 500) << "white strokes of the text";
    // The bars are 20 pixels wide, so 5 pixels from either edge is well inside them. The sky, 500
    // pixels wide at half size, would cover them if it were not cut off.
    EXPECT_TRUE(looksLike(rgb(shot.pixel(5, kHeight / 2)), black)) << "the bar beside the layout";
    EXPECT_TRUE(looksLike(rgb(shot.pixel(kWidth - 5, kHeight / 2)), black));
}

TEST_P(Window, InputReachesTheGameAndTheLifecycleHooksRun) {
    Names log, focus;
    WindowRunner runner(options());
    GameObject* root = uiRoot();
    root->AddComponent<Probe>(log, focus);
    // Writes the object's name, so a step can tell which of two overlapping widgets took the tap.
    auto record = [&log](GameObject* go) { log.push_back("tap:" + go->name()); };
    UIClickListener::Get(fill(root, "Backdrop", {}, {}, 1000, 1400, -1)->gameObject())
        .onClick.push_back(record);
    // In front of the backdrop by depth, and 100 pixels square around the centre of the window.
    // Both listeners share one log, so a click that fell through to the backdrop as well would
    // show as a second entry.
    UIClickListener::Get(fill(root, "Button", {}, {}, 200, 200)->gameObject()).onClick.push_back(record);

    // `send` is a plain function pointer, so the lambdas below can capture nothing and use only
    // constants and SyntheticInput.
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
    for (const Step& step : steps) {
        log.clear();
        step.send();
        // Input sent between frames must take effect in the very next one, and the true result
        // says that the loop is still going.
        EXPECT_TRUE(runner.RunFrames(1));
        EXPECT_EQ(log, step.expected);
    }
    // Exact focus counts cannot be expected on a shared X display, where other windows change the
    // focus as well.
    if (std::string(GetParam()) != "x11") {
        focus.clear();
        // Every state is sent twice. The repeats must raise no hook, which leaves one pause and
        // one resume.
        for (bool gained : {false, false, true, true}) {
            SyntheticInput::Focus(gained);
            runner.RunFrames(1);
        }
        EXPECT_EQ(focus, (Names{"pause", "resume"})) << "each change of focus, once";
    }

    log.clear();
    SyntheticInput::Close();
    // Run has no frame limit, so it returns only because the close event is waiting. End follows
    // it to show that the quit hook is not raised a second time.
    runner.Run();
    runner.End();
    EXPECT_EQ(log, Names{"quit"}) << "closing the window ends the loop and raises the quit hooks once";
}

TEST_P(Window, QuitFromTheGameEndsTheLoop) {
    Names log, focus;
    WindowRunner runner(options());
    uiRoot()->AddComponent<Probe>(log, focus);
    runner.RunFrames(1);
    // The request is made between frames, before Run is entered, and Run must notice it and
    // return.
    Application::Quit();
    runner.Run();
    EXPECT_EQ(log, Names{"quit"});
    // The request belongs to the application and not to this runner, so it is withdrawn before
    // another test in the same process opens a window.
    Application::clearQuitRequest();
}

TEST_P(Window, CtrlQQuitsAndAPlainQDoesNot) {
    Names log, focus;
    WindowRunner runner(options());
    uiRoot()->AddComponent<Probe>(log, focus);
    runner.RunFrames(1);
    SyntheticInput::Press(SyntheticInput::Key::Q);
    EXPECT_TRUE(runner.RunFrames(1));
    // The second argument holds Ctrl down. The result of RunFrames turns false in the frame that
    // quits, while the plain Q above left it true.
    SyntheticInput::Press(SyntheticInput::Key::Q, true);
    EXPECT_FALSE(runner.RunFrames(1));
    runner.End();
    EXPECT_EQ(log, Names{"quit"});
}

TEST_P(Window, AStopSignalEndsTheLoopAtTheNextFrameWithTheQuitHooks) {
    // In a child process of its own: the signal's mark stays for the process's life.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body of the child process. It has to end in an exit of its own, and it reports through
    // stderr because that is the stream EXPECT_EXIT matches.
    const auto runUntilSignalled = [] {
        // Must come before the signal is raised: by default SIGTERM would kill the process on the
        // spot and no hook would run.
        StopSignals::Install();
        Names log, focus;
        WindowRunner runner(options());
        uiRoot()->AddComponent<Probe>(log, focus);
        runner.RunFrames(2);
        // The handler has run by the time raise returns, so the next RunFrames already sees the
        // mark.
        std::raise(SIGTERM);
        const bool ranOn = runner.RunFrames(1);
        runner.End();
        std::fprintf(stderr, "%s, hooks: %s\n", ranOn ? "ran on" : "stopped",
                     log.empty() ? "" : log[0].c_str());
        std::exit(StopSignals::exitStatus());
    };
    // 143 is 128 + 15, the shell's way of writing an end by SIGTERM.
    EXPECT_EXIT(runUntilSignalled(), ::testing::ExitedWithCode(143), "stopped, hooks: quit");
}

TEST_P(Window, TheWindowDoesNotShrinkBelowALegibleSize) {
    WindowRunner runner(options());
    // Asks for far less than the minimum. The size is then read back from SDL, so it is the real
    // window that is checked and not a value the runner remembers.
    SDL_SetWindowSize(runner.window(), 60, 60);
    runner.RunFrames(2);
    int w = 0, h = 0;
    SDL_GetWindowSize(runner.window(), &w, &h);
    EXPECT_GE(w, WindowRunner::kMinWidth);
    EXPECT_GE(h, WindowRunner::kMinHeight);
    // Multiplying crosswise compares the ratio in whole numbers, with no rounding from a division.
    EXPECT_EQ(WindowRunner::kMinWidth * 16, WindowRunner::kMinHeight * 9) << "portrait 9:16";
}

TEST_P(Window, UnchangedWidgetsKeepTheirTexturesAndScalingReusesAFew) {
    WindowRunner runner(options());
    GameObject* root = uiRoot();
    auto* coin = GameObject::Create("Coin", root)->AddComponent<UISprite>();
    coin->spriteName = "Coin";
    coin->MakePixelPerfect();
    auto* label = GameObject::Create("Title", root)->AddComponent<UILabel>();
    label->text = "drone-climb";
    runner.RunFrames(3);
    const size_t settled = runner.canvas().cachedTextures();
    // One texture for the coin and one for the title.
    EXPECT_EQ(settled, 2u);
    // Thirty frames with no change must neither add textures nor drop any.
    runner.RunFrames(30);
    EXPECT_EQ(runner.canvas().cachedTextures(), settled);
    // Goes through 51 scales from 1 to 3 in steps of 0.04; i = 25 gives 2. A texture for each size
    // of both widgets would come to about a hundred.
    for (int i = 0; i <= 50; ++i) {
        const float s = 1 + 2 * i / 50.f;
        coin->transform().setLocalScale({s, s, 1});
        label->transform().setLocalScale({s, s, 1});
        runner.RunFrames(1);
    }
    // The limit is 2 + 8 + 14 = 24 textures, so neighbouring sizes have to share them.
    EXPECT_LE(runner.canvas().cachedTextures(), settled + 8 + 14) << "a pulse from 1 to 3 times the size";
}

// Runs every Window test once per driver and puts the driver's name at the end of the test's name,
// so a failure tells where it happened.
INSTANTIATE_TEST_SUITE_P(Drivers, Window, ::testing::Values("x11", "offscreen", "dummy"),
                         [](const auto& info) { return std::string(info.param); });

// Each configuration is selected through FONTCONFIG_FILE and the returned path compared exactly.
// The first must yield the copy, which shows that fontconfig was asked at all, and the second
// leaves only the fixed path.
TEST(FontLocator, AsksFontconfigAndFallsBackToTheDebianPath) {
    constexpr const char* kDebian = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::is_regular_file(kDebian)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    // A fontconfig setup of the test's own that knows one copy of the font, and one that
    // knows no fonts at all.
    const auto dir = std::filesystem::temp_directory_path() / ("drone-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "fonts");
    std::filesystem::copy_file(kDebian, dir / "fonts" / "DejaVuSans.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before fontconfig reads it. The cache directory lies in the test's own folder, which keeps
    // the user's font cache out of it and lets one removal clear everything.
    std::ofstream(dir / "copy.conf") << "<?xml version=\"1.0\"?><fontconfig><dir>" << (dir / "fonts").string()
                                     << "</dir><cachedir>" << (dir / "cache").string()
                                     << "</cachedir></fontconfig>";
    std::ofstream(dir / "none.conf") << "<?xml version=\"1.0\"?><fontconfig></fontconfig>";
    const std::pair<std::string, std::filesystem::path> cases[] = {
        {"copy.conf", dir / "fonts" / "DejaVuSans.ttf"},
        {"none.conf", kDebian},
    };
    const char* saved = std::getenv("FONTCONFIG_FILE");
    // Copied at once, because the setenv calls below may invalidate the pointer from getenv.
    // Afterwards `saved` serves only to tell whether the variable was set.
    const std::string before = saved ? saved : "";
    for (const auto& [conf, expected] : cases) {
        // Both cases run in one process, so the second passes only if the lookup reads the
        // configuration afresh.
        setenv("FONTCONFIG_FILE", (dir / conf).c_str(), 1);
        EXPECT_EQ(FontLocator::DejaVuSans(), expected) << conf;
    }
    // A variable that was not set is removed again and not left empty, so later tests find the
    // environment as it was.
    if (saved)
        setenv("FONTCONFIG_FILE", before.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
    std::filesystem::remove_all(dir);
}
