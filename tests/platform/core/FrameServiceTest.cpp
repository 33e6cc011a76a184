/*
 * Drives a headless engine frame by frame with services attached and checks what a service
 * receives, what it holds back from the scene and what its failure does to the frame. Each test
 * moves its service into the engine and keeps a plain reference or pointer, or a log, to look at
 * between runs. Keys and taps given to the stepper wait for the next frame. There an uncovered
 * service may take its part before the scene reads the rest, while a covering service gets the
 * input instead of the scene.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessStepper.h"
#include "tests/support/Recorder.h"

namespace {
// A service that covers the game while `covering` is set and keeps the input it gets.
struct Cover : FrameService {
    // Read through CoversGame; the tests flip it between frames, so a whole run of frames is
    // either covered or not.
    bool covering = false;
    bool failing = false;
    int frames = 0;
    std::vector<Vector2> taps;
    std::set<KeyCode> keys;
    void BeforeFrame() override {
        ++frames;
        // The count goes up before the throw, so a failing frame is counted as well.
        if (failing) throw std::runtime_error("service failed");
    }
    bool CoversGame() const override { return covering; }
    void HandleCoveredInput(const InputState& input) override {
        // Both containers add to what earlier covered frames left: taps keep their order and
        // repeats, while a key pressed twice stays one entry in the set.
        taps.insert(taps.end(), input.taps.begin(), input.taps.end());
        keys.insert(input.keys.begin(), input.keys.end());
    }
};

// A service over the game that takes the back key before the scene sees it.
struct BackKeyTaker : Cover {
    int taken = 0;
    void TakeInput(InputState& input) override {
        // Erasing from a set returns 0 or 1, so this counts the frames that carried the key, and
        // the key is gone for whoever reads the input next.
        taken += static_cast<int>(input.keys.erase(KeyCode::Escape));
    }
};

TEST(FrameService, AServiceTakesItsInputBeforeTheSceneUnlessItIsCovered) {
    int seen = 0;
    HeadlessStepper stepper;
    auto owned = std::make_unique<BackKeyTaker>();
    // The reference has to be taken before the move, which leaves `owned` empty; it stays good as
    // long as the engine keeps the service.
    BackKeyTaker& taker = *owned;
    stepper.engine().addService(std::move(owned));
    struct Watcher : Component {
        explicit Watcher(int& seen) : seen_(seen) {}
        void Update() override {
            // Had both keys reached the scene, one frame would add 2; with Escape taken by the
            // service, the arrow alone adds 1.
            seen_ += Input::GetKeyDown(KeyCode::Escape) + Input::GetKeyDown(KeyCode::LeftArrow);
        }
        int& seen_;
    };
    GameObject::Create("o")->AddComponent<Watcher>(seen);
    stepper.pressKey(KeyCode::Escape);
    stepper.pressKey(KeyCode::LeftArrow);
    stepper.runFrames(1);
    EXPECT_EQ(taker.taken, 1);
    EXPECT_EQ(seen, 1) << "the scene gets only what the service left";

    taker.covering = true;
    stepper.pressKey(KeyCode::Escape);
    stepper.runFrames(1);
    // The second Escape leaves the count at 1 and turns up in `keys` instead: under a cover the
    // input goes to HandleCoveredInput and not through TakeInput.
    EXPECT_EQ(taker.taken, 1) << "a covered frame's input is the cover's";
    EXPECT_TRUE(taker.keys.contains(KeyCode::Escape));
}

TEST(FrameService, ACoverStopsTheSceneAndTakesTheInput) {
    std::vector<std::string> log;
    HeadlessStepper stepper;
    auto owned = std::make_unique<Cover>();
    Cover& cover = *owned;
    stepper.engine().addService(std::move(owned));
    EXPECT_EQ(stepper.engine().findService<Cover>(), &cover);
    GameObject::Create("o")->AddComponent<Recorder>(log);
    std::vector<Vector2> sceneTaps;
    stepper.engine().setTapHandler([&](Vector2 p) { sceneTaps.push_back(p); });
    stepper.runFrames(2);
    // Both clock values are read after two ordinary frames, as the mark the covered stretch must
    // not move.
    const float time = Time::time();
    const long frame = Time::frameCount();
    log.clear();

    cover.covering = true;
    stepper.tap({10, 20});
    stepper.pressKey(KeyCode::Escape);
    // The tap and the key are given once but the cover lasts many frames; the single entry in
    // `taps` below shows that input is delivered for one frame and not repeated.
    stepper.runSeconds(2);
    EXPECT_TRUE(log.empty()) << "no hook of the scene runs";
    EXPECT_EQ(Time::time(), time);
    EXPECT_EQ(Time::frameCount(), frame);
    EXPECT_EQ(cover.taps, (std::vector<Vector2>{{10, 20}}));
    EXPECT_TRUE(cover.keys.contains(KeyCode::Escape));
    EXPECT_TRUE(sceneTaps.empty());
    EXPECT_GE(Time::realtimeSinceStartup(), 2.0f) << "the real-time clock runs on";

    cover.covering = false;
    stepper.runFrames(1);
    // The scene resumes with a single Update: no second Start, and no catching up on the covered
    // frames.
    EXPECT_EQ(log, (std::vector<std::string>{"r:Update"}));
    EXPECT_NEAR(Time::time() - time, HeadlessStepper::kFrameLength, 1e-6)
        << "one ordinary step after the cover";
    // Two frames ran before the cover and one after it, so at least 118 of these calls came while
    // the game stood still.
    EXPECT_GT(cover.frames, 120);
}

TEST(FrameService, AFailingServiceIsReportedAndTheFrameGoesOn) {
    std::vector<std::string> log;
    HeadlessStepper::Options options;
    // With this off, the engine keeps the message in uncaughtErrors and runFrames returns
    // normally, which lets the test look at the rest of the frame.
    options.throwOnError = false;
    HeadlessStepper stepper(options);
    auto cover = std::make_unique<Cover>();
    cover->failing = true;
    stepper.engine().addService(std::move(cover));
    GameObject::Create("o")->AddComponent<Recorder>(log);
    stepper.runFrames(1);
    ASSERT_EQ(stepper.engine().uncaughtErrors().size(), 1u);
    EXPECT_EQ(stepper.engine().uncaughtErrors()[0], "Unhandled error in a platform service: service failed");
    EXPECT_EQ(log.back(), "r:Update");
}
}  // namespace

// A service may attach others as it runs (the ad overlay it builds wakes the keyboard's
// focus): they run in the same pass, and the ones before them are not lost.
TEST(FrameService, ServicesAttachedWhileTheServicesRunJoinTheSamePass) {
    HeadlessStepper stepper;
    Engine& engine = stepper.engine();
    struct Attacher : Cover {
        explicit Attacher(Engine& engine) : engine_(engine) {}
        void BeforeFrame() override {
            Cover::BeforeFrame();
            // The base call has already counted this frame, so 1 means the first; without the
            // stop, the second frame would attach 16 more.
            if (frames > 1) return;
            for (int i = 0; i < 16; ++i) {  // enough to move the list of services
                auto added = std::make_unique<Cover>();
                attached.push_back(added.get());
                engine_.addService(std::move(added));
            }
        }
        Engine& engine_;
        std::vector<Cover*> attached;
    };
    auto owned = std::make_unique<Attacher>(engine);
    Attacher& attacher = *owned;
    engine.addService(std::move(owned));
    stepper.runFrames(2);
    EXPECT_EQ(attacher.frames, 2);
    ASSERT_EQ(attacher.attached.size(), 16u);
    // A pass that fixed its number of services at the start would leave these at 1 after two
    // frames.
    for (const Cover* cover : attacher.attached) EXPECT_EQ(cover->frames, 2) << "from the frame it came in";
}
