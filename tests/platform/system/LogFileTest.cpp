#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/system/LogFile.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/ScratchDir.h"
#include "tests/support/FifosAndDevices.h"

namespace {
std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines a file holds, its trailing newline left out.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}
}  // namespace

// Past its limit the log becomes the older one, replacing the one before: two files, the
// latest lines, neither beyond the limit, and the lines in order across the two.
TEST(LogFile, KeepsTheLatestLinesInTwoFilesOfAtMostItsLimit) {
    const ScratchDir dir;
    const auto log = dir.path() / LogFile::kFileName, older = dir.path() / LogFile::kOlderFileName;
    std::ofstream(dir.path() / "preferences-1.log") << "the game's own";
    constexpr std::size_t kLimit = 100;
    {
        LogFile file(dir.path(), kLimit);
        // 0 to 12 fill the first file (94 bytes), 13 to 24 the second (96), 25 to 29 the third.
        for (int i = 0; i < 30; ++i) file.Append("line " + std::to_string(i));
        EXPECT_FALSE(file.problem());
    }
    const std::string latest = slurp(log), before = slurp(older);
    EXPECT_LE(latest.size(), kLimit);
    EXPECT_LE(before.size(), kLimit);
    EXPECT_TRUE(latest.ends_with("line 29\n")) << latest;
    EXPECT_EQ(lineCount(before), 12u) << "the first file went as the third began";
    EXPECT_EQ(lineCount(latest), 5u);
    EXPECT_TRUE(before.starts_with("line 13\nline 14\n")) << before;
    EXPECT_EQ(slurp(dir.path() / "preferences-1.log"), "the game's own");

    // A later run appends, and a file found full goes to the older name first.
    { LogFile(dir.path(), kLimit).Append("next run"); }
    EXPECT_TRUE(slurp(log).ends_with("line 29\nnext run\n"));
    { LogFile(dir.path(), 10).Append("small"); }
    EXPECT_EQ(slurp(log), "small\n");
    EXPECT_TRUE(slurp(older).ends_with("next run\n"));
}

// What is no regular file at the log's name is neither written nor followed: the copy stops
// with the reason, and what stands there is as it was.
TEST(LogFile, WritesNothingThroughALinkOrIntoAFolderOrASpecialFile) {
    const ScratchDir dir;
    const auto log = dir.path() / LogFile::kFileName, target = dir.path() / "preferences-1.log";
    const struct {
        std::function<bool()> make;
        const char* reason;
    } cases[] = {
        {[&] {
             std::filesystem::create_symlink(target, log);
             return true;
         },
         "it is a symbolic link"},
        {[&] {
             std::filesystem::create_symlink(dir.path() / "nowhere", log);
             return true;
         },
         "it is a symbolic link"},
        {[&] { return std::filesystem::create_directory(log); }, "it is a directory"},
        {[&] { return FifosAndDevices::MakeFifo(log); }, "it is a FIFO (named pipe)"},
        {[&] { return FifosAndDevices::MakeZeroDevice(log); }, "it is a device"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(log);
        std::ofstream(target) << "the game's own";
        if (!c.make()) continue;  // no right to make a device here
        LogFile file(dir.path());
        file.Append("a line");
        ASSERT_TRUE(file.problem()) << c.reason;
        EXPECT_NE(file.problem()->find(c.reason), std::string::npos) << *file.problem();
        EXPECT_EQ(slurp(target), "the game's own") << c.reason;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere")) << c.reason;
    }
}

// The file keeps every level, also those the terminal leaves out, and a capture sees them
// all too (the scripted dumps' "log"); a file that cannot be kept is a warning once.
TEST(LogFile, ThePlatformLogCopiesEveryLevelToTheFile) {
    const ScratchDir dir;
    PlatformLog::setTerminalLevel(PlatformLog::Level::Warning);
    PlatformLog::Capture capture;
    {
        PlatformLog::FileCopy copy(dir.path());
        PlatformLog::Info(" ShowBannerAd ");
        PlatformLog::Error("a fault");
    }
    PlatformLog::Info("after the copy");
    PlatformLog::setTerminalLevel(PlatformLog::Level::Info);
    const std::string text = slurp(dir.path() / LogFile::kFileName);
    EXPECT_NE(text.find("Z [info]  ShowBannerAd \n"), std::string::npos) << text;
    EXPECT_NE(text.find("Z [error] a fault\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("after the copy"), std::string::npos);
    EXPECT_EQ(capture.entries().size(), 3u);

    std::filesystem::create_directory(dir.path() / "blocked");
    std::filesystem::create_directory(dir.path() / "blocked" / LogFile::kFileName);
    capture.clear();
    {
        PlatformLog::FileCopy copy(dir.path() / "blocked");
        PlatformLog::Info("not kept");
    }
    EXPECT_EQ(capture.lines(PlatformLog::Level::Warning).size(), 1u);
}
