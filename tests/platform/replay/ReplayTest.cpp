/*
 * Records a short scripted run of a one-object scene and plays the written file back, comparing
 * digests of what the run had read from input, clocks and the random source. Record and Play each
 * drive a HeadlessStepper: the recorder or the player supplies the stepper's clock, then observes
 * its frames, and build() sets up the same scene for both. The two meet in the file on disk, which
 * some tests edit in between to provoke a divergence, a cut or a refusal. Walker::last is the
 * state that the digest and the input handlers share, so the scene has to be loaded before either
 * is used.
 */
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
    // Set again by each new Walker, so after a second run starts it refers to that run's object.
    // Record and Play take their final digest while their stepper is still in scope.
    static inline Walker* last = nullptr;
    long x = 0, taps = 0, wallSum = 0;
    float dragSum = 0;
    double realSum = 0;

    void Awake() override { last = this; }
    void Update() override {
        // The random source is read on key presses alone, so a press that is lost or added also
        // shifts the numbers drawn by later presses.
        if (Input::GetKeyDown(KeyCode::LeftArrow)) x -= 1 + Random::Range(0, 5);
        if (Input::GetKeyDown(KeyCode::RightArrow)) {
            x += 1 + Random::Range(0, 5);
            // Sums the milliseconds within the second: wall readings ending in .673666666 and
            // .690333333 s add 673 and 690, the 1363 in the kept recording's digests.
            wallSum += std::chrono::duration_cast<std::chrono::milliseconds>(
                           Clock::current().wallTime().time_since_epoch())
                           .count() %
                       1000;
        }
        // Read in each frame and summed, so a wrong reading in one frame still shows at the next
        // digest. At 60 frames a second the first 60 frames add up to about (1 + 2 + ... + 60) /
        // 60 = 30.5.
        realSum += Time::realtimeSinceStartup();
    }
};

// Dereferences Walker::last unchecked, so it may be called once the scene's Walker is awake and
// not before.
replay::Digest digest() {
    const Walker& w = *Walker::last;
    char real[32];
    // Nine decimals, where std::to_string would give six and hide small differences between clock
    // readings.
    std::snprintf(real, sizeof real, "%.9f", w.realSum);
    return {{"x", std::to_string(w.x)},
            {"taps", std::to_string(w.taps)},
            {"drag", std::to_string(w.dragSum)},
            {"wall", std::to_string(w.wallSum)},
            {"real", real},
            {"time", std::to_string(Time::time())}};
}

// Record and Play both build through here, so a difference between their digests cannot come from
// the scene's setup. The handlers use Walker::last, so taps and drags may arrive only after the
// scene has loaded.
void build(Engine& engine) {
    engine.RegisterScene("Walk", [] { GameObject::Create("Walker")->AddComponent<Walker>(); });
    engine.setTapHandler([](Vector2) { ++Walker::last->taps; });
    engine.setDragHandler([](Vector2 p) { Walker::last->dragSum += p.x * p.y; });
    engine.LoadScene("Walk");
}

// Hides the platform's Input for the rest of this namespace. It has to stay below Walker, whose
// Input::GetKeyDown calls would otherwise look in this struct.
struct Input {
    long frame;
    KeyCode key;
};
// Frames 40 and 41 test presses in neighbouring frames. Frame 200 also gets a tap and a drag from
// Record, so its line carries all three kinds of input.
const std::vector<Input> kScript = {{3, KeyCode::LeftArrow},    {40, KeyCode::RightArrow},
                                    {41, KeyCode::RightArrow},  {95, KeyCode::LeftArrow},
                                    {130, KeyCode::RightArrow}, {200, KeyCode::LeftArrow}};
// Ends between two digests: the last one falls on frame 240, so the tap and drag of frame 250 are
// checked by the end result alone.
constexpr long kFrames = 250;

// What a whole replay file holds, read line by line.
struct Contents {
    long frames = 0, digests = 0, lastFrame = 0;
    std::optional<replay::Digest> result;
    std::optional<std::string> cutAt;
};
// Reads to the end before asking for lastFrame and cutAt, since the reader learns both as it goes.
// Without an end line the result stays empty.
Contents readAll(const std::filesystem::path& file) {
    ReplayFile replayFile(file);
    Contents out;
    while (const auto entry = replayFile.Next()) {
        if (entry->kind == ReplayFile::Entry::Kind::Frame) ++out.frames;
        if (entry->kind == ReplayFile::Entry::Kind::Digest) ++out.digests;
        if (entry->kind == ReplayFile::Entry::Kind::End) out.result = entry->digest;
    }
    out.lastFrame = replayFile.lastFrame();
    out.cutAt = replayFile.cutAt();
    return out;
}

class ReplayTest : public ::testing::Test {
protected:
    // Declared first because dir and file are initialized from it, in order of declaration.
    ScratchDir scratch;
    std::filesystem::path dir = scratch.path();
    std::filesystem::path file = dir / "run.replay";

    // Returns the digest of the live run, for comparison with the file and the playback. With
    // `finish` false no end line is written, as when a run is killed.
    replay::Digest Record(bool jitter, bool finish = true) {
        HeadlessStepper::Options options;
        options.seed = 7;
        // The recorder and the jittering clock are declared before the stepper so that they
        // outlive it: its clock comes from the one and may read through the other.
        std::unique_ptr<ReplayRecorder> recorder;
        std::unique_ptr<JitterClock> jittering;
        // Runs while the stepper is constructed, so the recorder exists by the time it is attached
        // below. It wraps the jittered clock, not the manual one, and so notes the readings the
        // game was really given.
        options.wrapClock = [&](const Clock& manual) {
            const Clock* inner = &manual;
            if (jitter) inner = (jittering = std::make_unique<JitterClock>(manual)).get();
            replay::Header header;
            header.version = "test";
            // Has to equal options.seed, since Play seeds its engine from the header.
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
            // Input is handed over before the frame runs, so it is seen in frame f itself.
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
    // Plays until the player is done or reports a divergence, so `frames` tells where a failed
    // playback stopped.
    Played Play() {
        ReplayFile replayFile(file);
        ReplayPlayer player(replayFile);
        HeadlessStepper::Options options;
        options.seed = replayFile.header().seed;
        // The stepper's own clock is ignored: time comes from the player. The clock is needed to
        // construct the stepper, so the player can be given the engine only afterwards.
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
        const Contents contents = readAll(file);
        EXPECT_FALSE(contents.cutAt);
        ASSERT_TRUE(contents.result);
        EXPECT_EQ(*contents.result, recorded);
        // 250 / 60 gives 4 digests, at frames 60, 120, 180 and 240.
        EXPECT_EQ(contents.digests, kFrames / replay::kDigestEvery);
        if (!jitter) {
            // The fixed clock is predicted: only frame 0 and the frames with input have lines.
            EXPECT_LE(contents.frames, static_cast<long>(kScript.size() + kFrames / 50 + 1));
        }
        const Played played = Play();
        EXPECT_EQ(played.divergence, std::nullopt);
        EXPECT_EQ(played.frames, kFrames);
        EXPECT_EQ(played.result, recorded);
        // Equal digests would prove little if the input had never reached the Walker, so its
        // effects are checked as well.
        EXPECT_NE(recorded.at("x"), "0");
        EXPECT_EQ(recorded.at("taps"), "5");
        // The drags are (f, -2.5) at frames 50 to 250, and -2.5 * 750 = -1875 is exact in a float,
        // so the texts can be compared.
        EXPECT_EQ(recorded.at("drag"), std::to_string(-2.5f * (50 + 100 + 150 + 200 + 250)));
    }
}

// The recording above on the fixed frame clock, as the recorder of format 1 wrote it with
// its frames' keys, taps and drags: a recording has these lines after its header still (the
// header gains fields), and the file plays.
constexpr const char* kFormatOneRecording =
    R"({"ads":{},"clockBase":{"mono":0.0,"wall":1767225600007000000},"format":1,"frameLength":0.016666666666666666,"mode":"headless","prefs":null,"replay":"drone-climb","scene":"Walk","seed":7,"version":"test"}
{"f":0,"mono":[[0.0,1]]}
{"f":3,"keys":["left"],"mono":[[0.05,2]]}
{"f":40,"keys":["right"],"mono":[[0.6666666666666671,2]],"wall":[[1767225600673666666,1]]}
{"f":41,"keys":["right"],"mono":[[0.6833333333333338,2]],"wall":[[1767225600690333333,1]]}
{"drag":[50.0,-2.5],"f":50,"mono":[[0.8333333333333343,2]],"taps":[[1.0,2.0]]}
{"digest":{"drag":"-125.000000","real":"30.500000039","taps":"1","time":"1.000000","wall":"1363","x":"4"},"f":60}
{"f":95,"keys":["left"],"mono":[[1.5833333333333326,2]]}
{"drag":[100.0,-2.5],"f":100,"mono":[[1.6666666666666656,2]],"taps":[[1.0,2.0]]}
{"digest":{"drag":"-375.000000","real":"121.000000039","taps":"2","time":"2.000000","wall":"1363","x":"2"},"f":120}
{"f":130,"keys":["right"],"mono":[[2.166666666666664,2]],"wall":[[1767225602173666666,1]]}
{"drag":[150.0,-2.5],"f":150,"mono":[[2.499999999999996,2]],"taps":[[1.0,2.0]]}
{"digest":{"drag":"-750.000000","real":"271.500000039","taps":"3","time":"3.000000","wall":"1536","x":"6"},"f":180}
{"drag":[200.0,-2.5],"f":200,"keys":["left"],"mono":[[3.3333333333333264,2]],"taps":[[1.0,2.0]]}
{"digest":{"drag":"-1250.000000","real":"482.000000039","taps":"4","time":"4.000000","wall":"1536","x":"3"},"f":240}
{"drag":[250.0,-2.5],"f":250,"mono":[[4.166666666666657,2]],"taps":[[1.0,2.0]]}
{"end":250,"result":{"drag":"-1875.000000","real":"522.916667024","taps":"5","time":"4.166667","wall":"1536","x":"3"}})";

TEST_F(ReplayTest, AFormatOneRecordingIsWrittenAndPlayedAsItWas) {
    Record(false);
    const std::vector<std::string> recorded = ReplayLines::Read(file);
    std::istringstream kept(kFormatOneRecording);
    std::vector<std::string> keptLines;
    for (std::string line; std::getline(kept, line);) keptLines.push_back(line);
    // Guards the begin() + 1 below, which skips the header.
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(std::vector(recorded.begin() + 1, recorded.end()),
              std::vector(keptLines.begin() + 1, keptLines.end()));

    // Replaces the fresh recording, so the playback starts from the kept header, with the fields
    // it had then.
    ReplayLines::Write(file, keptLines);
    const Contents contents = readAll(file);
    ASSERT_TRUE(contents.result);
    const Played played = Play();
    EXPECT_EQ(played.divergence, std::nullopt);
    EXPECT_EQ(played.frames, kFrames);
    EXPECT_EQ(played.result, *contents.result);
}

TEST_F(ReplayTest, AnInputMovedByOneFrameDivergesAtTheNextDigest) {
    Record(false);
    // The whole line moves, so frame 96 is also handed the clock readings noted for frame 95.
    std::vector<std::string> lines = ReplayLines::Read(file);
    // The key of frame 95 moves to frame 96: x still matches at 60, not at 120.
    for (std::string& line : lines)
        if (line.rfind("{\"f\":95,", 0) == 0) line.replace(0, 8, "{\"f\":96,");
    ReplayLines::Write(file, lines);
    const Played played = Play();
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
    // Fails here if no line for frame 130 was found, before lines[keep] is used.
    ASSERT_LT(keep, lines.size());
    lines[keep] = lines[keep].substr(0, lines[keep].size() / 2);
    lines.resize(keep + 1);
    // Written without a final newline, so the file stops in the middle of a line.
    ReplayLines::Write(file, lines, false);
    const Contents contents = readAll(file);
    ASSERT_TRUE(contents.cutAt);
    EXPECT_NE(contents.cutAt->find("cut short"), std::string::npos) << *contents.cutAt;
    EXPECT_FALSE(contents.result);
    EXPECT_EQ(contents.lastFrame, 120);  // the digest of frame 120 is the last whole line
    const Played played = Play();
    EXPECT_EQ(played.divergence, std::nullopt);
    // Frames 121 to 129 had no input and so no lines on the fixed clock; the playback stops at the
    // last frame the file vouches for.
    EXPECT_EQ(played.frames, 120);
}

TEST_F(ReplayTest, AReplayThatCannotBePlayedIsRefusedWithAReason) {
    Record(false);
    const std::string header = ReplayLines::Read(file).front();
    // `from` has to occur in the header: otherwise find returns npos and replace throws
    // std::out_of_range.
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
        {"a missing field", replaced("\"seed\":7,", ""),
         "is not a readable replay: line 1: \"seed\" is missing"},
        {"a wrong kind", replaced("\"seed\":7", "\"seed\":\"seven\""),
         "line 1: \"seed\" must be a whole number from 0 to 4294967295"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReplayLines::Write(file, {c.firstLine});
        try {
            // The constructor alone has to refuse the file, before any Next(). The braces matter:
            // `ReplayFile(file);` would declare a variable named file.
            ReplayFile{file};
            ADD_FAILURE() << "accepted";
        } catch (const ReplayError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(ReplayFile{dir}, ReplayError);
    EXPECT_THROW(ReplayFile{dir / "missing"}, ReplayError);
}

TEST_F(ReplayTest, AnUnwritableReplayIsAnErrorNamingTheFile) {
    ManualClock clock;
    // The first target cannot be opened for want of its directory. /dev/full opens but fails on
    // writing, so the constructor has to notice that its header did not get out.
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
