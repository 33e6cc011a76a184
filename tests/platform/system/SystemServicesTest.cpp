/*
 * Runs the platform's system services against real files in a scratch folder and checks both what
 * they return and what they leave on disk. The file tests cover writes that replace a target
 * whole, also through symbolic links, the clearing of temporaries whose writer is gone, and reads
 * that tell a missing file from an unreadable one. Two tests redirect the data folder, which is
 * state shared by the process, so the fixture undoes it after each test. The tests without the
 * fixture cover URL and quit requests and the nesting of log captures.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>

#include <fstream>
#include <set>

#include "platform/system/Application.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/DataPaths.h"
#include "platform/system/Device.h"
#include "platform/system/FileText.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/ScratchDir.h"
#include "tests/support/FifosAndDevices.h"

namespace {
// The system services on a scratch folder of the test's own.
class TempDir : public ::testing::Test {
protected:
    // The override is static and outlives the fixture, so without this a later test would go on
    // using this test's folder.
    void TearDown() override { DataPaths::clearOverride(); }
    // A file that cannot be opened reads as an empty string, so only an expected text that is not
    // empty shows that the file is there.
    std::string read(const std::filesystem::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    ScratchDir scratch;
    // Members are initialised in the order they are declared, so this must stay below scratch.
    const std::filesystem::path dir = scratch.path();
};
}  // namespace

TEST_F(TempDir, DataDirectoryFollowsXdgUnlessOverridden) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may change or free the text getenv points to. Afterwards old
    // only tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    const auto fromXdg = DataPaths::dataDir();
    // canonical throws for a path that does not exist, so this comparison also shows that dataDir
    // made the folder.
    EXPECT_EQ(fromXdg, std::filesystem::canonical(dir / "xdg" / "drone-climb")) << "created on first use";
    DataPaths::overrideDataDir(dir / "custom");
    // The variable is still set here, so this shows the override winning over it.
    const auto overridden = DataPaths::dataDir();
    EXPECT_EQ(overridden, std::filesystem::canonical(dir / "custom"));
    // A variable that was unset is removed again, because setting it to an empty string would not
    // be the same state.
    old ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
}

TEST_F(TempDir, DeviceIdentifierIsStableAndRepairsADamagedFile) {
    DataPaths::overrideDataDir(dir);
    const std::string id = Device::uniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(Device::uniqueIdentifier(), id);
    // The identifier was already read twice in this process, so a new one after this line shows
    // that the file is consulted again.
    std::ofstream(dir / "device-id") << "garbage";
    // Opened only after the damage, so the single error counted below belongs to the repair.
    PlatformLog::Capture log;
    const std::string fresh = Device::uniqueIdentifier();
    EXPECT_NE(fresh, id);
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_EQ(log.lines(PlatformLog::Level::Error).size(), 1u);
    EXPECT_FALSE(Device::model().empty());
}

TEST_F(TempDir, AtomicWriteReplacesWholeAndReportsFailure) {
    const auto file = dir / "save.json";
    AtomicFile::Write(file, "first");
    AtomicFile::Write(file, "second");
    EXPECT_EQ(read(file), "second");
    // The default-made iterator is the end of any folder, so the distance is the number of
    // entries: save.json alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1)
        << "no temporary file left behind";
    // The missing parent folder is not created for the caller; the write fails.
    EXPECT_THROW(AtomicFile::Write(dir / "missing" / "x", "y"), std::system_error);
}

TEST_F(TempDir, AnAtomicWriteThroughASymlinkReplacesItsTargetAndKeepsTheLink) {
    namespace fs = std::filesystem;
    fs::create_directory(dir / "elsewhere");
    AtomicFile::Write(dir / "elsewhere" / "save.json", "first");
    // The link's text is relative and counts from the folder the link stands in, not from the
    // working directory of the process.
    fs::create_symlink("elsewhere/save.json", dir / "save.json");
    AtomicFile::Write(dir / "save.json", "second");
    // A rename onto the path as given would have put a regular file where the link was.
    EXPECT_TRUE(fs::is_symlink(dir / "save.json"));
    EXPECT_EQ(read(dir / "elsewhere" / "save.json"), "second");
    // Counted in the target's folder, since the target and not the link is what gets replaced.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "elsewhere"), {}), 1)
        << "no temporary file left behind";
}

// A write lands at the end of the target's links, and only where a regular file or nothing
// stands there: a FIFO, a device or a folder is refused with its path and its kind, and
// stays as it was.
TEST_F(TempDir, AnAtomicWriteReplacesOnlyARegularFileOrNothingAtTheEndOfItsLinks) {
    namespace fs = std::filesystem;
    fs::create_directory(dir / "elsewhere");
    const auto at = [&](const char* name) { return dir / "elsewhere" / name; };
    ASSERT_TRUE(FifosAndDevices::MakeFifo(at("fifo")));
    // Making a device needs rights the test may not have; its case is then skipped and the count
    // at the end is one lower.
    const bool device = FifosAndDevices::MakeZeroDevice(at("zero"));
    fs::create_directory(at("folder"));
    // Each link leads to the other, so following them never ends. A link may be made before its
    // target exists.
    fs::create_symlink("loop-b", at("loop-a"));
    fs::create_symlink("loop-a", at("loop-b"));
    struct Case {
        const char* name;
        fs::path link;  // what the written path leads to; empty: the name itself is written
        std::string reason;
        bool namesTheLink = false;  // rather than the target
    };
    const Case refused[] = {
        {"fifo", {}, "it is a FIFO (named pipe), not a regular file"},
        {"fifo", "elsewhere/fifo", "it is a FIFO (named pipe), not a regular file"},
        {"zero", "elsewhere/zero", "it is a device, not a regular file"},
        {"folder", {}, "it is a directory, not a file"},
        {"folder", at("folder"), "it is a directory, not a file"},
        {"loop-a", "elsewhere/loop-a", "Too many levels of symbolic links", true},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.name) + " through " + c.link.string());
        if (std::string(c.name) == "zero" && !device) continue;
        // An empty link writes to the name directly; otherwise the write goes to dir/link, which
        // is made anew for each case.
        const fs::path written = c.link.empty() ? at(c.name) : dir / "link";
        if (!c.link.empty()) fs::create_symlink(c.link, written);
        struct stat before {};
        // lstat looks at the entry itself; stat would follow loop-a and fail.
        ASSERT_EQ(::lstat(at(c.name).c_str(), &before), 0);
        try {
            AtomicFile::Write(written, "bytes");
            ADD_FAILURE() << "written";
        } catch (const std::system_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            // A loop has no final target to name, so there the message carries the path as
            // written.
            EXPECT_NE(message.find((c.namesTheLink ? written : at(c.name)).string()), std::string::npos)
                << message;
        }
        struct stat after {};
        ASSERT_EQ(::lstat(at(c.name).c_str(), &after), 0);
        // A file put in place by rename would have another inode even under the same name.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the target stays";
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (!c.link.empty()) {
            EXPECT_TRUE(fs::is_symlink(written)) << "the link stays";
        }
        // Removes the link and not what it leads to, and does nothing in the cases that made none.
        fs::remove(dir / "link");
    }
    // fifo, folder, loop-a and loop-b make 4, and the device, where it could be made, 5.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "elsewhere"), {}), device ? 5 : 4)
        << "no temporary file left behind";

    // A link to nothing yet makes the file it leads to.
    fs::create_symlink("elsewhere/new.json", dir / "link");
    AtomicFile::Write(dir / "link", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(read(at("new.json")), "new");
}

// A leftover is recognised by its whole name, a dot, the target's name, a dot and six letters or
// digits, and by being a regular file that no writer holds locked.
TEST_F(TempDir, AWriteOrALoadRemovesTheTemporariesThatDeadWritersLeft) {
    namespace fs = std::filesystem;
    const auto file = dir / "save.json";
    const std::vector<std::string> stale{".save.json.AbC123", ".save.json.zzzzzz"};
    const std::vector<std::string> kept{
        ".save.json.AbC12",    // not a temporary's name: five characters
        ".save.json.AbC1234",  // seven
        ".save.json.AbC-12",   // a character mkstemp does not use
        "save.json.AbC123",    // no leading dot
        ".other.json.AbC123",  // another target's
        ".save.json.LiVe00",   // a writer is still at it: it holds the lock
    };
    for (const auto& name : stale) std::ofstream(dir / name) << "torn";
    for (const auto& name : kept) std::ofstream(dir / name) << "keep";
    // These two names fit the pattern, but a folder and a symbolic link are not temporaries and
    // must stay.
    fs::create_directory(dir / ".save.json.DiR000");
    fs::create_symlink(dir / "save.json.AbC123", dir / ".save.json.LiNk00");
    const int live = ::open((dir / ".save.json.LiVe00").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    // A flock belongs to the open file and not to the process, so this descriptor can stand in for
    // another writer within one test.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    auto names = [&] {
        std::set<std::string> found;
        for (const auto& e : fs::directory_iterator(dir)) found.insert(e.path().filename().string());
        return found;
    };
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert({".save.json.DiR000", ".save.json.LiNk00"});

    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(file), 2u) << "a load of a missing target";
    EXPECT_EQ(names(), expected);

    // The call above removed both, so they are put back to show that a write clears them as well.
    for (const auto& name : stale) std::ofstream(dir / name) << "torn";
    AtomicFile::Write(file, "whole");
    expected.insert("save.json");
    EXPECT_EQ(names(), expected) << "the write took its own temporary along";
    EXPECT_EQ(read(file), "whole");
    ::close(live);
    // Closing the only descriptor released the lock, so .save.json.LiVe00 is now stale and is the
    // one counted.
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(file), 1u) << "its writer is gone";
}

TEST_F(TempDir, AWholeFileReadTellsAMissingFileFromOneThatCannotBeRead) {
    std::string bytes(200000, 'x');  // longer than one read
    // A read that stopped at a zero byte would return 7 bytes instead of 200000.
    bytes[7] = '\0';
    AtomicFile::Write(dir / "data.bin", bytes);
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::filesystem::path file;
        std::optional<std::string> content;  // absent: missing
        bool throws;
    };
    // A path below a regular file fails with another error than a missing name, yet both count as
    // missing. The folder exists, so its failure has to be thrown and not passed off as absence.
    const Case cases[] = {
        {dir / "data.bin", bytes, false},
        {dir / "none.bin", std::nullopt, false},
        {dir / "none" / "data.bin", std::nullopt, false},
        {dir / "data.bin" / "inside", std::nullopt, false},  // a file on the way, not a folder
        {dir / "folder", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        if (c.throws) {
            EXPECT_THROW(FileText::ReadIfExists(c.file), std::system_error);
        } else {
            EXPECT_EQ(FileText::ReadIfExists(c.file), c.content);
        }
        if (c.content) {
            EXPECT_EQ(FileText::Read(c.file), *c.content);
        } else {
            // Read has no way to say missing, so absent files and the folder alike must throw
            // here, with the path in the message.
            try {
                FileText::Read(c.file);
                ADD_FAILURE() << "read what is not there";
            } catch (const std::system_error& e) {
                EXPECT_NE(std::string(e.what()).find(c.file.string()), std::string::npos) << e.what();
            }
        }
    }
}

TEST(Application, UrlsAreRecordedAndQuitIsAsked) {
    Application::OpenURL("market://details?id=a b;rm -rf");
    EXPECT_EQ(Application::openedUrls().back(), "market://details?id=a b;rm -rf");
    PlatformLog::Capture log;
    // An empty text, one that starts like a command-line option and one with a line break are each
    // refused with one error, three in all.
    for (const char* bad : {"", "--help", "https://x\n-y"}) Application::OpenURL(bad);
    EXPECT_EQ(Application::openedUrls().back(), "market://details?id=a b;rm -rf") << "refused, not recorded";
    EXPECT_EQ(log.lines(PlatformLog::Level::Error).size(), 3u);
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    // The request is static, so it would still stand for whatever runs next in this process.
    Application::clearQuitRequest();
}

// Only the innermost capture receives a line: "b" never reaches outer, and once inner is gone "c"
// goes to outer again.
TEST(PlatformLogCapture, CollectsLevelsAndNests) {
    PlatformLog::Capture outer;
    PlatformLog::Info("a");
    {
        PlatformLog::Capture inner;
        PlatformLog::Error("b");
        EXPECT_TRUE(inner.contains(PlatformLog::Level::Error, "b"));
    }
    PlatformLog::Error("c");
    EXPECT_EQ(outer.lines(PlatformLog::Level::Info), (std::vector<std::string>{"a"}));
    EXPECT_EQ(outer.lines(PlatformLog::Level::Error), (std::vector<std::string>{"c"}));
}
