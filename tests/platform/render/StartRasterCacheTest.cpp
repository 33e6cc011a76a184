/*
 * Plays out successive program starts against one raster cache file. Each Start::Run opens a new
 * StartRasterCache on that file, looks up a frame's sprites in order, adds those it misses and
 * saves at the end, so what one run finds depends on what the run before left on disk. The tests
 * read the hits from the found flags, one per sprite. One test changes sizes and SVG text between
 * runs; the other puts damaged bytes, a folder, a symbolic link or a FIFO in the way.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/StartRasterCache.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/ScratchDir.h"

namespace {
using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// A w x h picture whose pixels all differ, in ARGB.
Surface picture(int w, int h, std::uint32_t seed) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    // Rows are stepped by pitch, since SDL may pad them beyond w * 4 bytes. The multiplier is odd,
    // so different values of y * w + x stay different modulo 2^32 and no two pixels come out
    // equal.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch)[x] =
                seed + static_cast<std::uint32_t>(y * w + x) * 2654435761u;
    return s;
}

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    // The sizes must agree before any row is read, or memcmp could run past the smaller surface.
    // Both surfaces are taken to have 4 bytes a pixel; the format itself is not compared.
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    // Only w * 4 bytes of each row count, 32 for the 8 pixel coin, so the two pitches may differ
    // and padding is ignored.
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<std::uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<std::uint8_t*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

// Matches a part of a line, and only among lines logged at Info level.
bool logged(const PlatformLog::Capture& log, const std::string& part) {
    for (const std::string& line : log.lines(PlatformLog::Level::Info))
        if (line.find(part) != std::string::npos) return true;
    return false;
}

const std::string kCoinSvg = "<svg width='8' height='8'/>", kStarSvg = "<svg width='4' height='6'/>";

// One start: the sprites it finds in the file, or makes and adds.
struct Start {
    std::filesystem::path file;
    std::vector<bool> found;
    void Run(const std::vector<std::pair<std::string, SDL_Surface*>>& frame) {
        StartRasterCache cache(file);
        // Cleared so that the flags describe the latest run alone.
        found.clear();
        for (const auto& [svg, raster] : frame) {
            // The name is the same for each sprite, so keys differ only by size: "sprite.svg 8x8"
            // for the coin, "sprite.svg 4x6" for the star. A changed SVG of the same size can be
            // told apart only by the text passed beside the key.
            const std::string key =
                "sprite.svg " + std::to_string(raster->w) + "x" + std::to_string(raster->h);
            SDL_Surface* held = cache.Find(key, svg);
            found.push_back(held != nullptr);
            if (held) {
                EXPECT_TRUE(samePixels(held, raster)) << "the pixels as they were made";
                // A surface that Find returns is released here, by the caller.
                SDL_FreeSurface(held);
            } else {
                cache.Add(key, svg, raster);
            }
        }
        cache.Save();
    }
};
}  // namespace

TEST(StartRasterCache, TheNextStartFindsTheFirstFramesRastersUnlessTheSpriteOrItsSizeChanged) {
    const ScratchDir dir("drone-test-rasters");
    const Surface coin = picture(8, 8, 1), star = picture(4, 6, 2), bigCoin = picture(16, 16, 3);
    Start start{dir.path() / "sprite-cache", {}};
    start.Run({{kCoinSvg, coin.get()}, {kStarSvg, star.get()}});
    EXPECT_EQ(start.found, (std::vector<bool>{false, false}));
    start.Run({{kCoinSvg, coin.get()}, {kStarSvg, star.get()}});
    EXPECT_EQ(start.found, (std::vector<bool>{true, true}));
    // The coin drawn larger, the star's SVG edited: both made afresh, and kept for the next.
    start.Run({{kCoinSvg, bigCoin.get()}, {kStarSvg + " ", star.get()}});
    EXPECT_EQ(start.found, (std::vector<bool>{false, false}));
    // The small coin misses because the start before did not ask for it: that start's save left
    // only the big coin and the edited star.
    start.Run({{kCoinSvg, bigCoin.get()}, {kStarSvg + " ", star.get()}, {kCoinSvg, coin.get()}});
    EXPECT_EQ(start.found, (std::vector<bool>{true, true, false})) << "the file holds one start's rasters";
}

TEST(StartRasterCache, ADamagedOrUnwritableFileCostsOnlyTheRasterising) {
    const ScratchDir dir("drone-test-rasters");
    const Surface coin = picture(8, 8, 1);
    Start start{dir.path() / "sprite-cache", {}};
    start.Run({{kCoinSvg, coin.get()}});
    std::string good;
    {
        std::ifstream in(start.file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Each case is derived from a file the cache wrote itself. "PNG" replaces the first three
    // bytes and the raster count case replaces bytes 8 to 11, so both keep the original length and
    // differ in content alone.
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"empty", ""},
        {"another format", "PNG" + good.substr(3)},
        {"cut in its pixels", good.substr(0, good.size() - 7)},
        {"cut in its header", good.substr(0, 14)},
        {"a byte too many", good + "x"},
        {"more rasters than it holds",
         good.substr(0, 8) + std::string("\xff\xff\xff\x0f", 4) + good.substr(12)},
    };
    for (const auto& d : damaged) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the run opens it.
        std::ofstream(start.file, std::ios::binary | std::ios::trunc) << d.bytes;
        PlatformLog::Capture log;
        start.Run({{kCoinSvg, coin.get()}});
        EXPECT_EQ(start.found, std::vector<bool>{false}) << d.what;
        // An empty file must miss as well, but no log line is asked of it.
        if (!d.bytes.empty()) {
            EXPECT_TRUE(logged(log, "are damaged")) << d.what;
        }
        // A hit here shows that the run before, though it met damage, saved a readable file over
        // it.
        start.Run({{kCoinSvg, coin.get()}});
        EXPECT_EQ(start.found, std::vector<bool>{true}) << d.what << ": written afresh";
    }
    // In the way, where the file should be: a folder that is not empty.
    Start blocked{dir.path() / "blocked", {}};
    std::filesystem::create_directories(blocked.file / "inside");
    PlatformLog::Capture log;
    blocked.Run({{kCoinSvg, coin.get()}});
    EXPECT_EQ(blocked.found, std::vector<bool>{false});
    EXPECT_TRUE(logged(log, "cannot keep the first frame's rasters"));
    EXPECT_TRUE(std::filesystem::is_directory(blocked.file / "inside")) << "nothing of it is removed";
    // A link left at the temporary's name is not written through.
    Start linked{dir.path() / "linked", {}};
    std::ofstream(dir.path() / "elsewhere") << "kept";
    std::filesystem::create_symlink(dir.path() / "elsewhere", dir.path() / "linked.new");
    linked.Run({{kCoinSvg, coin.get()}});
    linked.Run({{kCoinSvg, coin.get()}});
    EXPECT_EQ(linked.found, std::vector<bool>{true});
    {
        std::ifstream in(dir.path() / "elsewhere");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    }
    // A FIFO where the file should be is not waited on.
    Start fifo{dir.path() / "fifo", {}};
    // Opening a FIFO for reading normally blocks until a writer comes, so a cache that waited
    // would hang the test here.
    ASSERT_EQ(::mkfifo(fifo.file.c_str(), 0600), 0);
    fifo.Run({{kCoinSvg, coin.get()}});
    EXPECT_EQ(fifo.found, std::vector<bool>{false});
}
