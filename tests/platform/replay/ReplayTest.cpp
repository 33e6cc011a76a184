#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/JitterClock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/replay/ReplayFile.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/system/ScratchDir.h"
#include "tests/support/ReplayLines.h"

namespace {
// Everything a run may read: keys, taps, drags, the random source, game and real time, the wall clock.
class Walker : public Component {
public:
    static inline Walker* last = nullptr;
    long x = 0, taps = 0, wallSum = 0;
    float dragSum = 0;
    double realSum = 0;

    void Awake() override { last = this; }
    void Update() override {
        if (Input::GetKeyDown(KeyCode::LeftArrow)) x -= 1 + Random::Range(0, 5);
        if (Input::GetKeyDown(KeyCode::RightArrow)) {
            x += 1 + Random::Range(0, 5);
            wallSum += std::chrono::duration_cast<std::chrono::milliseconds>(
                           Clock::current().wallTime().time_since_epoch())
                           .count() %
                       1000;
        }
        realSum += Time::realtimeSinceStartup();
    }
};

replay::Digest digest() {
    const Walker& w = *Walker::last;
    char real[32];
    std::snprintf(real, sizeof real, "%.9f", w.realSum);
    return {{"x", std::to_string(w.x)},
            {"taps", std::to_string(w.taps)},
            {"drag", std::to_string(w.dragSum)},
            {"wall", std::to_string(w.wallSum)},
            {"real", real},
            {"time", std::to_string(Time::time())}};
}

void build(Engine& engine) {
    engine.RegisterScene("Walk", [] { GameObject::Create("Walker")->AddComponent<Walker>(); });
    engine.setTapHandler([](Vector2) { ++Walker::last->taps; });
    engine.setDragHandler([](Vector2 p) { Walker::last->dragSum += p.x * p.y; });
    engine.LoadScene("Walk");
}

struct Input {
    long frame;
    KeyCode key;
};
const std::vector<Input> kScript = {{3, KeyCode::LeftArrow},    {40, KeyCode::RightArrow},
                                    {41, KeyCode::RightArrow},  {95, KeyCode::LeftArrow},
                                    {130, KeyCode::RightArrow}, {200, KeyCode::LeftArrow}};
constexpr long kFrames = 250;

class ReplayTest : public ::testing::Test {
protected:
    ScratchDir scratch;
    std::filesystem::path dir = scratch.path();
    std::filesystem::path file = dir / "run.replay";

    replay::Digest Record(bool jitter, bool finish = true) {
        HeadlessStepper::Options options;
        options.seed = 7;
        std::unique_ptr<ReplayRecorder> recorder;
        std::unique_ptr<JitterClock> jittering;
        options.wrapClock = [&](const Clock& manual) {
            const Clock* inner = &manual;
            if (jitter) inner = (jittering = std::make_unique<JitterClock>(manual)).get();
            replay::Header header;
            header.version = "test";
            header.seed = 7;
            header.scene = "Walk";
            header.mode = "headless";
            recorder = std::make_unique<ReplayRecorder>(file, header, *inner);
            return recorder->MakeClock();
        };
        HeadlessStepper stepper(options);
        stepper.engine().setFrameObserver(recorder.get());
        recorder->setDigest(digest);
        build(stepper.engine());
        for (long f = 1; f <= kFrames; ++f) {
            for (const Input& in : kScript)
                if (in.frame == f) stepper.pressKey(in.key);
            if (f % 50 == 0) {
                stepper.tap({1, 2});
                stepper.drag({static_cast<float>(f), -2.5f});
            }
            stepper.runFrames(1);
        }
        replay::Digest result = digest();
        if (finish) recorder->Finish(result);
        stepper.engine().setFrameObserver(nullptr);
        return result;
    }

    struct Played {
        std::optional<std::string> divergence;
        long frames;
        replay::Digest result;
    };
    Played Play(const ReplayFile& replayFile) {
        ReplayPlayer player(replayFile);
        HeadlessStepper::Options options;
        options.seed = replayFile.header.seed;
        options.wrapClock = [&](const Clock&) { return player.MakeClock(); };
        HeadlessStepper stepper(options);
        player.setEngine(&stepper.engine());
        player.setDigest(digest);
        stepper.engine().setFrameObserver(&player);
        build(stepper.engine());
        while (!player.done(stepper.engine().framesRun()) && !player.divergence()) stepper.runFrames(1);
        stepper.engine().setFrameObserver(nullptr);
        return {player.divergence(), stepper.engine().framesRun(), digest()};
    }
};

TEST_F(ReplayTest, APlaybackRepeatsTheRunExactly) {
    for (bool jitter : {false, true}) {
        SCOPED_TRACE(jitter ? "a jittering clock" : "the fixed frame clock");
        const replay::Digest recorded = Record(jitter);
        const ReplayFile replayFile = ReplayFile::Read(file);
        EXPECT_FALSE(replayFile.cutAt);
        ASSERT_TRUE(replayFile.result);
        EXPECT_EQ(*replayFile.result, recorded);
        EXPECT_EQ(replayFile.digests.size(), static_cast<size_t>(kFrames / replay::kDigestEvery));
        if (!jitter) {
            // The fixed clock is predicted: only frame 0 and the frames with input have lines.
            EXPECT_LE(replayFile.frames.size(), kScript.size() + kFrames / 50 + 1);
        }
        const Played played = Play(replayFile);
        EXPECT_EQ(played.divergence, std::nullopt);
        EXPECT_EQ(played.frames, kFrames);
        EXPECT_EQ(played.result, recorded);
        EXPECT_NE(recorded.at("x"), "0");
        EXPECT_EQ(recorded.at("taps"), "5");
        EXPECT_EQ(recorded.at("drag"), std::to_string(-2.5f * (50 + 100 + 150 + 200 + 250)));
    }
}

TEST_F(ReplayTest, AnInputMovedByOneFrameDivergesAtTheNextDigest) {
    Record(false);
    std::vector<std::string> lines = ReplayLines::Read(file);
    // The key of frame 95 moves to frame 96: x still matches at 60, not at 120.
    for (std::string& line : lines)
        if (line.rfind("{\"f\":95,", 0) == 0) line.replace(0, 8, "{\"f\":96,");
    ReplayLines::Write(file, lines);
    const Played played = Play(ReplayFile::Read(file));
    ASSERT_TRUE(played.divergence);
    EXPECT_EQ(played.divergence->rfind("frame 120: ", 0), 0u) << *played.divergence;
    EXPECT_EQ(played.frames, 120);
}

TEST_F(ReplayTest, ACutReplayPlaysUpToItsCutAndSaysSo) {
    Record(false, false);  // killed: no end line
    std::vector<std::string> lines = ReplayLines::Read(file);
    // Cut inside the line of frame 130 as a killed writer leaves it.
    size_t keep = 0;
    while (keep < lines.size() && lines[keep].rfind("{\"f\":130,", 0) != 0) ++keep;
    ASSERT_LT(keep, lines.size());
    lines[keep] = lines[keep].substr(0, lines[keep].size() / 2);
    lines.resize(keep + 1);
    ReplayLines::Write(file, lines, false);
    const ReplayFile replayFile = ReplayFile::Read(file);
    ASSERT_TRUE(replayFile.cutAt);
    EXPECT_NE(replayFile.cutAt->find("cut short"), std::string::npos) << *replayFile.cutAt;
    EXPECT_FALSE(replayFile.result);
    EXPECT_EQ(replayFile.lastFrame, 120);  // the digest of frame 120 is the last whole line
    const Played played = Play(replayFile);
    EXPECT_EQ(played.divergence, std::nullopt);
    EXPECT_EQ(played.frames, 120);
}

TEST_F(ReplayTest, AReplayThatCannotBePlayedIsRefusedWithAReason) {
    Record(false);
    const std::string header = ReplayLines::Read(file).front();
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string h = header;
        h.replace(h.find(from), from.size(), to);
        return h;
    };
    const struct {
        const char* what;
        std::string firstLine;
        const char* message;
    } cases[] = {
        {"not JSON", "garbage", "is not a readable replay: its first line is not a JSON object"},
        {"another file", "{\"name\":\"x\"}", "it has no replay header"},
        {"a newer format", replaced("\"format\":1", "\"format\":2"), "newer than this program reads (1)"},
        {"a missing field", replaced("\"seed\":7,", ""), "lacks a field"},
        {"a wrong kind", replaced("\"seed\":7", "\"seed\":\"seven\""), "wrong kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReplayLines::Write(file, {c.firstLine});
        try {
            ReplayFile::Read(file);
            ADD_FAILURE() << "accepted";
        } catch (const ReplayError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(ReplayFile::Read(dir), ReplayError);
    EXPECT_THROW(ReplayFile::Read(dir / "missing"), ReplayError);
}

TEST_F(ReplayTest, AnUnwritableReplayIsAnErrorNamingTheFile) {
    ManualClock clock;
    for (const std::filesystem::path& target :
         {dir / "no" / "such" / "dir" / "run.replay", std::filesystem::path("/dev/full")}) {
        SCOPED_TRACE(target.string());
        try {
            ReplayRecorder recorder(target, {}, clock);
            ADD_FAILURE() << "wrote the header";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
        }
    }
}
}  // namespace
