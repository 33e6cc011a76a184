#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/Screenshot.h"
#include "platform/system/ScratchDir.h"
#include "tests/support/ProgramPipes.h"

// The program's own screenshots at fixed frames (`--screenshot FILE --frames N`: the fixed
// frame clock, seed 7, a fresh data folder) against the pictures in pictures/, made by the
// renderer before it kept sprites rasterised at their drawn size and tint and before it
// skipped the frames that change nothing. A pixel may differ by a few levels, and one in a
// thousand by more: the edge of a sprite now rasterised at its exact size where it was scaled
// from a stepped one (some 300 pixels of a play frame); a sprite drawn wrong, even a coin,
// is more.
namespace {
constexpr int kChannelTolerance = 6;   // levels of 255, in any channel
constexpr double kStrayShare = 0.001;  // of the pixels, beyond kChannelTolerance

struct Shot {
    const char* scene;
    int frames;
};

int channelDifference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(
            most, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    return most;
}
}  // namespace

TEST(PictureReference, ScreenshotsAtFixedFramesLookAsTheyDid) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test starts an Xvfb)";
    const Shot shots[] = {{"SplashScene", 2}, {"SplashScene", 90}, {"InGameScene", 30}, {"InGameScene", 200}};
    for (const Shot& shot : shots) {
        const std::string name = std::string(shot.scene) + "-" + std::to_string(shot.frames);
        SCOPED_TRACE(name);
        ScratchDir scratch;
        const auto file = scratch.path() / (name + ".png");
        ProgramPipes program(
            DRONE_APP,
            {"--data-dir", (scratch.path() / "data").string(), "--seed", "7", "--scene", shot.scene,
             "--screenshot", file.string(), "--frames", std::to_string(shot.frames)},
            ProgramPipes::EnvironmentWith({{"SDL_AUDIODRIVER", "dummy"}}));
        program.closeInput();
        ASSERT_EQ(program.wait(), 0) << program.errors();
        const Screenshot now = Screenshot::LoadPng(file);
        const Screenshot before =
            Screenshot::LoadPng(std::filesystem::path(DRONE_PICTURES_DIR) / (name + ".png"));
        ASSERT_EQ(now.width(), before.width());
        ASSERT_EQ(now.height(), before.height());
        long strays = 0;
        int worst = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) {
                const int d = channelDifference(now.pixel(x, y), before.pixel(x, y));
                worst = std::max(worst, d);
                if (d > kChannelTolerance) ++strays;
            }
        const double share = static_cast<double>(strays) / (static_cast<double>(now.width()) * now.height());
        EXPECT_LE(share, kStrayShare) << strays << " pixels differ by more than " << kChannelTolerance;
        std::printf("%s: %ld pixels beyond %d levels (%.4f %%), the most %d\n", name.c_str(), strays,
                    kChannelTolerance, share * 100, worst);
    }
}
