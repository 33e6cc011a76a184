#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/FrameService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/replay/Gzip.h"
#include "platform/replay/KeptReplay.h"
#include "platform/replay/ReplayFile.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/system/ScratchDir.h"

namespace {
// Covers the game in the engine's frames [from, to), as a full-screen ad does: the game's
// frame count stands still in them.
class Cover final : public FrameService {
public:
    Cover(long from, long to) : from_(from), to_(to) {}
    void BeforeFrame() override { ++frame_; }
    bool CoversGame() const override { return frame_ >= from_ && frame_ < to_; }
    void HandleCoveredInput(const InputState&) override {}

private:
    long from_, to_, frame_ = 0;
};

struct Kept {
    std::string gzip;
    int writes = 0;
};

// Records `frames` frames in memory with frames 20 to 29 covered, and asks at `keepAt` for the
// run that began at the game's frame `firstGameFrame`.
Kept recordAndKeep(long frames, long keepAt, long firstGameFrame, bool* kept = nullptr) {
    std::unique_ptr<ReplayRecorder> recorder;
    HeadlessStepper::Options options;
    options.seed = 4;
    options.wrapClock = [&](const Clock& inner) {
        replay::Header header;
        header.version = "test";
        header.scene = "Plain";
        header.mode = "headless";
        recorder = std::make_unique<ReplayRecorder>(header, inner);
        return recorder->MakeClock();
    };
    HeadlessStepper stepper(options);
    stepper.engine().addService(std::make_unique<Cover>(20, 30));
    stepper.engine().setFrameObserver(recorder.get());
    recorder->setDigest([] { return replay::Digest{{"frames", std::to_string(Time::frameCount())}}; });
    recorder->setGameFrames([] { return Time::frameCount(); });
    stepper.engine().RegisterScene("Plain", [] { GameObject::Create("o"); });
    stepper.engine().LoadScene("Plain");
    Kept out;
    for (long f = 1; f <= frames; ++f) {
        if (f == keepAt) {
            stepper.pressKey(KeyCode::Space);
            const bool asked = recorder->KeepRun(firstGameFrame, [&](const std::string& gzip) {
                out.gzip = gzip;
                ++out.writes;
            });
            if (kept) *kept = asked;
        }
        stepper.runFrames(1);
        if (f == keepAt) {
            // Inside its frame the run's end is not yet recorded: written with the next frame.
            EXPECT_EQ(out.writes, 0);
        }
    }
    recorder->WriteKept();
    stepper.engine().setFrameObserver(nullptr);
    return out;
}

std::string lastLine(const std::string& text) {
    const std::size_t end = text.find_last_not_of('\n');
    return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

// The kept file is the recording from the start to the end of the run's last frame, its
// end line marking the engine's frame in which the run began, counted past the covered ones.
TEST(KeptReplay, ARunKeptIsTheRecordingUpToItsEndWithItsFirstFrameMarked) {
    const ScratchDir dir;
    struct Case {
        const char* what;
        long firstGameFrame, markedFrame;
    };
    for (const Case& c : {Case{"before the covered frames", 10, 10}, Case{"after them", 40, 50}}) {
        SCOPED_TRACE(c.what);
        const Kept kept = recordAndKeep(120, 90, c.firstGameFrame);
        ASSERT_EQ(kept.writes, 1);
        const std::filesystem::path file = dir.path() / "run.gz";
        std::ofstream(file, std::ios::binary) << kept.gzip;
        ASSERT_TRUE(KeptReplay::IsGzip(file));
        const KeptReplay replay = KeptReplay::Read(file);
        ASSERT_EQ(replay.mark, c.markedFrame);
        EXPECT_EQ(lastLine(replay.text), "{\"end\":90,\"mark\":" + std::to_string(c.markedFrame) +
                                             ",\"result\":{\"frames\":\"80\"}}");
        EXPECT_NE(replay.text.find("{\"f\":90,\"keys\":[\"space\"]"), std::string::npos)
            << "the run's last frame is in it:\n"
            << replay.text.substr(replay.text.size() - 200);
        EXPECT_EQ(replay.text.find("{\"f\":91,"), std::string::npos) << "nothing after it";
        std::ofstream(dir.path() / "run.replay") << replay.text;
        ReplayFile plain(dir.path() / "run.replay");
        std::optional<ReplayFile::Entry> last;
        while (auto entry = plain.Next()) last = std::move(entry);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->kind, ReplayFile::Entry::Kind::End) << "the reader takes the marked end";
        EXPECT_EQ(plain.lastFrame(), 90);
        EXPECT_FALSE(plain.cutAt());
    }
}

TEST(KeptReplay, ARunBeforeTheRecordingOrAsTheProgramEndsIsKeptOrRefusedSoundly) {
    bool asked = true;
    EXPECT_EQ(recordAndKeep(50, 40, 60, &asked).writes, 0);
    EXPECT_FALSE(asked) << "a first frame still to come";
    // Kept in the program's last frame: written as the program ends, up to that frame.
    const Kept last = recordAndKeep(40, 40, 5);
    ASSERT_EQ(last.writes, 1);
    const std::string text = Gzip::Decompress(last.gzip, 1 << 20);
    EXPECT_EQ(lastLine(text).rfind("{\"end\":40,\"mark\":5,", 0), 0u) << lastLine(text);
}

// A gzip file whose text would pass the memory's limit (a gzip bomb) or that is no gzip is
// refused naming the file.
TEST(KeptReplay, AFileTooLargeOnceDecompressedOrNotGzipIsRefused) {
    const ScratchDir dir;
    Gzip::Writer bomb;
    const std::string block(1 << 20, '\n');
    for (std::size_t i = 0; i <= ReplayRecorder::kMaxKeptText >> 20; ++i) bomb.Append(block);
    std::ofstream(dir.path() / "bomb.gz", std::ios::binary) << bomb.FileWith("");
    std::ofstream(dir.path() / "plain.gz") << "{\"replay\":\"drone-climb\"}\n";
    for (const auto& [name, says] : {std::pair{"bomb.gz", "more than 64 MiB once decompressed"},
                                     std::pair{"plain.gz", "it is not gzip compressed"}}) {
        try {
            KeptReplay::Read(dir.path() / name);
            ADD_FAILURE() << name << " was read";
        } catch (const ReplayError& e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}
}  // namespace
