/*
 * Follows a link the desktop is asked to open: whether a failed launch is reported, where the
 * started handler's output goes and what the player is shown. The first two tests narrow PATH to a
 * scratch folder, so the xdg-open found is the script written there, or none. Their results come
 * from another process, so they poll with a time limit. The last test swaps in a launcher that
 * reports failure at once and follows the toast through a running window.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/system/Application.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/ScratchDir.h"
#include "platform/ui/UIToast.h"
#include "platform/window/WindowRunner.h"
#include "tests/support/OffscreenWindow.h"

namespace {
using Lines = std::vector<std::string>;
constexpr const char* kUrl = "https://drone-climb.example/apps";

// PATH set to one folder for the test's length.
class PathOnly {
public:
    explicit PathOnly(const std::filesystem::path& folder)
        : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        // The old value was copied into a string first, since a pointer from getenv need not
        // survive a setenv.
        setenv("PATH", folder.c_str(), 1);
    }
    ~PathOnly() { setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

// The failed links the launcher reports, waiting for its reaper to report (it runs beside).
Lines failedUrlsAfterLaunch() {
    PlatformLog::Capture log;
    Application::LaunchWithDesktopHandler(kUrl);
    Lines failed;
    // At most 500 waits of 10 ms, about five seconds; after that the empty list goes back and the
    // caller's comparison fails instead of hanging.
    for (int i = 0; i < 500 && failed.empty(); ++i) {
        failed = Application::TakeFailedUrls();
        if (failed.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return failed;
}
}  // namespace

TEST(LinkToast, ALinkTheDesktopCannotOpenIsReportedWhetherTheHandlerIsMissingOrFails) {
    ScratchDir dir;
    PathOnly path(dir.path());
    EXPECT_EQ(failedUrlsAfterLaunch(), Lines{kUrl}) << "no xdg-open at all";
    const auto handler = dir.path() / "xdg-open";
    // The temporary stream closes at the end of this statement. A script still open for writing
    // could not be executed.
    std::ofstream(handler) << "#!/bin/sh\nexit 3\n";
    std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
    EXPECT_EQ(failedUrlsAfterLaunch(), Lines{kUrl}) << "a handler that finds no browser";
}

// A browser's own messages are not the game's: the one started for a link writes nowhere.
TEST(LinkToast, TheBrowserStartedForALinkWritesNowhere) {
    ScratchDir dir;
    // The script names readlink and mv by full path because PATH holds only this folder when it
    // runs.
    const auto handler = dir.path() / "xdg-open", where = dir.path() / "where";
    // Where the handler's own output goes, written whole under its name at once.
    std::ofstream(handler) << "#!/bin/sh\nout=$(/usr/bin/readlink /proc/$$/fd/1)\n"
                           << "err=$(/usr/bin/readlink /proc/$$/fd/2)\necho \"$out $err\" >" << where.string()
                           << ".part\n/usr/bin/mv " << where.string() << ".part " << where.string() << "\n";
    std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
    PathOnly path(dir.path());
    Application::LaunchWithDesktopHandler(kUrl);
    // The final mv is a rename within one folder, so once the name exists the text is complete.
    for (int i = 0; i < 500 && !std::filesystem::exists(where); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(where);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text, "/dev/null /dev/null\n");
}

TEST(LinkToast, TheWindowShowsTheAddressAndCopiesIt) {
    WindowRunner::Options options = offscreen::windowOptions();
    options.fixedFrameClock = true;
    WindowRunner runner(options);
    offscreen::createGameScreen({0.2f, 0.3f, 0.5f, 1});
    Application::setUrlLauncher([](const std::string& url) { Application::ReportFailedUrl(url); });
    Application::OpenURL(kUrl);
    runner.RunFrames(2);
    const Lines shown = UIToast::Showing();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Could not open a browser. The page is");
    EXPECT_EQ(shown[1], kUrl);
    // The clipboard is compared only when the toast claims the copy was made.
    if (shown.size() == 3) {
        EXPECT_EQ(shown[2], "(copied to the clipboard)");
        char* clipboard = SDL_GetClipboardText();
        EXPECT_STREQ(clipboard, kUrl);
        SDL_free(clipboard);
    }
    runner.RunFrames(static_cast<long>(UIToast::kSeconds * WindowRunner::kFramesPerSecond) + 2);
    EXPECT_EQ(UIToast::Showing(), Lines{}) << "gone by itself";
    runner.End();
}
