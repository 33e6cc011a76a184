/*
 * Checks the window's saved place and size, kept as a small JSON file, and the clock that can be
 * stopped. The geometry tests share one pattern: put something in the file's place, call Load or
 * Save, then compare the rectangle and the captured log lines. Load answers nullopt for what it
 * cannot use, and apart from a file that does not exist yet that costs exactly one warning. A
 * capture is opened after the setup of a case, so that it holds the lines of that case alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/system/PlatformLog.h"
#include "platform/system/ScratchDir.h"
#include "platform/window/PausableClock.h"
#include "platform/window/WindowGeometry.h"
#include "tests/support/FifosAndDevices.h"

namespace {
using Rect = WindowGeometry::Rect;
// Two displays side by side with different heights: the second covers x 1920 to 3200 and y 0 to
// 1024, so some cases depend on which of them a window mostly lies on.
const std::vector<Rect> kDisplays{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
constexpr int kMinW = 270, kMinH = 480;

TEST(WindowGeometry, RoundTripsThroughTheFileOnEitherDisplay) {
    ScratchDir dir;
    const auto file = dir.path() / WindowGeometry::kFileName;
    PlatformLog::Capture log;
    EXPECT_EQ(WindowGeometry::Load(file, kDisplays, kMinW, kMinH), std::nullopt);
    EXPECT_TRUE(log.entries().empty()) << "no file yet is the first run, not a fault";
    // The third window starts left of the displays, yet 100 of its 400 columns still show, which
    // is enough to keep its place. The last one carries the full-screen flag through the file.
    for (const Rect& rect : {Rect{100, 50, 405, 720}, Rect{2000, -20, 540, 960}, Rect{-300, 0, 400, 600},
                             Rect{100, 50, 405, 720, true}}) {
        WindowGeometry::Save(file, rect);
        EXPECT_EQ(WindowGeometry::Load(file, kDisplays, kMinW, kMinH), rect) << rect.x;
    }
    EXPECT_TRUE(log.entries().empty());
}

TEST(WindowGeometry, AFileFromBeforeFullScreenWasKeptOpensWindowed) {
    ScratchDir dir;
    const auto file = dir.path() / WindowGeometry::kFileName;
    std::ofstream(file) << R"({"x": 100, "y": 50, "width": 405, "height": 720})";
    EXPECT_EQ(WindowGeometry::Load(file, kDisplays, kMinW, kMinH), (Rect{100, 50, 405, 720, false}));
}

TEST(WindowGeometry, ADamagedOrAbsurdFileIsIgnoredWithALogLine) {
    ScratchDir dir;
    const auto file = dir.path() / WindowGeometry::kFileName;
    // The size cases sit next to their limits: 64 * 1024 + 1 blanks are one byte over 64 KiB, and
    // a width of 269 is one under kMinW. The window at y 1050 shows 30 rows of the first display,
    // too few to count. With x 2147483000 and width 16000 the right edge passes the largest 32-bit
    // int (2147483647), so a plain int sum would overflow.
    const struct {
        std::string text, why;
    } cases[] = {
        {"", "it is empty"},
        {R"({"x": 1, "y": 2, "width": 4)", "it is not JSON"},
        {std::string(64 * 1024 + 1, ' '), "it is larger than 64 KiB"},
        {R"([1, 2, 400, 700])", "not a JSON object"},
        {R"({"x": 1, "y": 2, "width": 400})", "no \"height\""},
        {R"({"x": 1, "y": 2, "width": 400.5, "height": 700})", "\"width\" is not a whole number"},
        {R"({"x": "1", "y": 2, "width": 400, "height": 700})", "\"x\" is not a whole number"},
        {R"({"x": 1, "y": 2, "width": 400, "height": 99999999999})", "\"height\" is not a whole number"},
        {R"({"x": 1, "y": 2, "width": 269, "height": 700})", "smaller than the smallest window"},
        {R"({"x": 1, "y": 2, "width": 400, "height": -700})", "smaller than the smallest window"},
        {R"({"x": 1, "y": 2, "width": 400, "height": 20000})", "larger than any display"},
        {R"({"x": 1, "y": 2, "width": 400, "height": 700, "fullScreen": 1})",
         "\"fullScreen\" is neither true nor false"},
        {R"({"x": 5000, "y": 2, "width": 400, "height": 700})", "off every display"},
        {R"({"x": 100, "y": 1050, "width": 400, "height": 700})", "off every display"},  // a sliver shows
        {R"({"x": 2147483000, "y": 0, "width": 16000, "height": 700})", "off every display"},
    };
    for (const auto& c : cases) {
        std::ofstream(file, std::ios::trunc) << c.text;
        PlatformLog::Capture log;
        EXPECT_EQ(WindowGeometry::Load(file, kDisplays, kMinW, kMinH), std::nullopt) << c.text;
        const auto lines = log.lines(PlatformLog::Level::Warning);
        // ASSERT, not EXPECT: the next lines read lines[0], which an empty list does not have.
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    }
}

// A side longer than the display the window shows most on is cut to it and starts with it;
// the other side and a window the display holds keep their place.
TEST(WindowGeometry, ASavedWindowLargerThanItsDisplayIsCutToFitIt) {
    ScratchDir dir;
    const auto file = dir.path() / WindowGeometry::kFileName;
    // The window at x 1800, 405 wide, has 120 columns on the first display and 285 on the second,
    // so the second decides: height 2000 becomes 1024 from y 0, while x stays 1800. In the last
    // case the display of 200 x 300 is smaller than the smallest window, and the minimum of 270 x
    // 480 wins over the fit.
    const struct {
        Rect saved, opened;
        std::vector<Rect> displays = kDisplays;
    } cases[] = {
        {{0, 0, 16384, 16384}, {0, 0, 1920, 1080}},
        {{2000, -20, 16384, 900}, {1920, -20, 1280, 900}},
        {{1800, 100, 405, 2000}, {1800, 0, 405, 1024}},
        {{0, 0, 1920, 1080, true}, {0, 0, 1920, 1080, true}},
        {{-300, 0, 400, 600}, {-300, 0, 400, 600}},
        {{0, 0, 400, 700}, {0, 0, kMinW, kMinH}, {{0, 0, 200, 300}}},
    };
    for (const auto& c : cases) {
        WindowGeometry::Save(file, c.saved);
        PlatformLog::Capture log;
        EXPECT_EQ(WindowGeometry::Load(file, c.displays, kMinW, kMinH), c.opened) << c.saved.width;
        const auto lines = log.lines(PlatformLog::Level::Info);
        // A window that already fits must come back unchanged and without a log line.
        if (c.opened == c.saved) {
            EXPECT_TRUE(lines.empty()) << c.saved.width;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.saved.width;
        EXPECT_EQ(lines[0], "the saved window of " + std::to_string(c.saved.width) + " x " +
                                std::to_string(c.saved.height) + " is larger than its display: it opens at " +
                                std::to_string(c.opened.width) + " x " + std::to_string(c.opened.height));
    }
}

// Nothing in the file's place hangs the start or fills the memory: it is ignored at once,
// saying what it is.
TEST(WindowGeometry, WhatIsNoFileIsIgnoredWithItsReason) {
    ScratchDir dir;
    const auto file = dir.path() / WindowGeometry::kFileName;
    const struct {
        std::function<void()> make;
        std::string why;
    } cases[] = {
        {[&] { std::filesystem::create_directory(file); }, "it is a directory, not a file"},
        {[&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "it is a FIFO (named pipe), not a regular file"},
        {[&] {
             const auto device = dir.path() / "zero";
             // GTEST_SKIP returns from this lambda only, so the loop has to ask IsSkipped
             // afterwards. The device case stands last, so a skip costs no other case.
             if (!FifosAndDevices::MakeZeroDevice(device)) GTEST_SKIP() << "no device can be made here";
             std::filesystem::create_symlink(device, file);
         },
         "it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        // The case before may have left a directory or a link here; remove_all takes either, and
        // of a link it removes the link, not what it points to.
        std::filesystem::remove_all(file);
        c.make();
        if (::testing::Test::IsSkipped()) return;
        PlatformLog::Capture log;
        EXPECT_EQ(WindowGeometry::Load(file, kDisplays, kMinW, kMinH), std::nullopt) << c.why;
        const auto lines = log.lines(PlatformLog::Level::Warning);
        ASSERT_EQ(lines.size(), 1u) << c.why;
        EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
    }
}

TEST(WindowGeometry, ASaveThatCannotBeWrittenIsLoggedNotThrown) {
    ScratchDir dir;
    PlatformLog::Capture log;
    // The folder "missing" is not created, so the file cannot be opened for writing.
    EXPECT_NO_THROW(
        WindowGeometry::Save(dir.path() / "missing" / WindowGeometry::kFileName, {0, 0, 400, 700}));
    const auto lines = log.lines(PlatformLog::Level::Warning);
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 looks at the start only: the line must begin with this text, and the
    // system's reason may follow.
    EXPECT_EQ(lines[0].rfind("cannot save the window geometry: ", 0), 0u) << lines[0];
}

// A window.json that leads to what is no file (a link to a FIFO or a device) is left as it
// is, with the reason in the log; one that leads to a file elsewhere writes that file.
TEST(WindowGeometry, ASaveThroughALinkWritesOnlyARegularFile) {
    ScratchDir dir;
    const auto file = dir.path() / WindowGeometry::kFileName;
    const auto target = dir.path() / "target";
    const struct {
        std::function<bool()> make;
        std::string why;  // empty: saved
    } cases[] = {
        {[&] { return FifosAndDevices::MakeFifo(target); }, "it is a FIFO (named pipe), not a regular file"},
        {[&] { return FifosAndDevices::MakeZeroDevice(target); }, "it is a device, not a regular file"},
        {[&] { return static_cast<bool>(std::ofstream(target) << "{}"); }, ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(target);
        std::filesystem::remove(file);
        // The makers answer false when the system refuses; the case is then passed over and the
        // others still run.
        if (!c.make()) continue;  // no device node where the test may not make one
        // A relative link target is resolved from the link's own folder, so this leads to
        // dir/target.
        std::filesystem::create_symlink("target", file);
        const auto kind = std::filesystem::status(target).type();
        PlatformLog::Capture log;
        WindowGeometry::Save(file, {100, 50, 405, 720});
        // A save that renamed a new file over window.json would turn the link into a plain file;
        // this and the type check below rule that out.
        EXPECT_TRUE(std::filesystem::is_symlink(file)) << c.why;
        EXPECT_EQ(std::filesystem::status(target).type(), kind) << c.why;
        const auto lines = log.lines(PlatformLog::Level::Warning);
        if (c.why.empty()) {
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(WindowGeometry::Load(file, kDisplays, kMinW, kMinH), (Rect{100, 50, 405, 720}));
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.why;
        EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
        // The line names the place the link leads to, where the FIFO or device really is.
        EXPECT_NE(lines[0].find(target.string()), std::string::npos) << lines[0];
    }
}

// The inner clock passes 48.5 seconds in all, of which 35 (30 + 5) fall in the first stop and 10
// in the second, which leaves 3.5.
TEST(PausableClock, LeavesOutTheSpansItWasStoppedFor) {
    ManualClock inner;
    PausableClock clock(inner);
    inner.advance(2);
    EXPECT_DOUBLE_EQ(clock.monotonicSeconds(), 2);
    clock.Stop();
    inner.advance(30);
    EXPECT_DOUBLE_EQ(clock.monotonicSeconds(), 2) << "stands still while stopped";
    // Were the moment of stopping moved to this call, the 30 seconds before it would count and the
    // clock would read 32 after Resume.
    clock.Stop();  // a second stop keeps the first moment
    inner.advance(5);
    clock.Resume();
    EXPECT_DOUBLE_EQ(clock.monotonicSeconds(), 2);
    inner.advance(1);
    clock.Resume();  // not stopped: nothing to leave out
    EXPECT_DOUBLE_EQ(clock.monotonicSeconds(), 3);
    clock.Stop();
    inner.advance(10);
    clock.Resume();
    inner.advance(0.5);
    EXPECT_DOUBLE_EQ(clock.monotonicSeconds(), 3.5);
    // The time of day is the inner clock's own: the spans left out of the monotonic time are not
    // taken from it.
    EXPECT_EQ(clock.wallTime(), inner.wallTime());
}
}  // namespace
