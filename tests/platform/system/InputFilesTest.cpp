// Reading what the program is given: whole files within a limit and only regular ones,
// streams line by line, stop signals while waiting for input, and the user's words quoted
// in messages.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "platform/system/FileText.h"
#include "platform/system/LineReader.h"
#include "platform/system/QuotedText.h"
#include "platform/system/ScratchDir.h"
#include "platform/system/StopSignals.h"
#include "tests/support/FifosAndDevices.h"

namespace {
// The message of what Read throws, or "read N bytes".
std::string readOutcome(const std::filesystem::path& file, std::size_t limit) {
    try {
        return "read " + std::to_string(FileText::Read(file, limit).size()) + " bytes";
    } catch (const std::system_error& e) {
        return e.what();
    }
}

// Runs `body` in a forked child and returns how it ended: its exit status, or 128 plus the
// signal that ended it.
int inChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
}  // namespace

// Nothing the program reads whole can hang it or fill its memory: a FIFO with no writer, a
// device of endless bytes, a socket or a folder is refused at once, and so is a file over
// the reader's limit, each with the file's name and the reason.
TEST(InputFiles, OnlyRegularFilesWithinTheLimitAreRead) {
    const ScratchDir dir;
    const auto at = [&](const char* name) { return dir.path() / name; };
    std::ofstream(at("small.json")) << std::string(1024, 'x');
    std::ofstream(at("large.json")) << std::string(64 * 1024 + 1, 'x');
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    const bool device = FifosAndDevices::MakeZeroDevice(at("device"));  // not where no device may be made
    std::filesystem::create_symlink(at("device"), at("zero"));
    std::filesystem::create_symlink(at("small.json"), at("link.json"));
    std::filesystem::create_directory(at("folder"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = at("socket").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const std::pair<const char*, std::string> cases[] = {
        {"small.json", "read 1024 bytes"},
        {"link.json", "read 1024 bytes"},
        {"large.json", "it is larger than 64 KiB"},
        {"fifo", "it is a FIFO (named pipe), not a regular file"},
        {"zero", "it is a device, not a regular file"},
        {"folder", "it is a directory, not a file"},
        {"socket", "it is a socket, not a regular file"},
        {"missing", "No such file or directory"},
    };
    for (const auto& [name, outcome] : cases) {
        if (!device && std::string(name) == "zero") continue;
        const std::string got = readOutcome(at(name), 64 * 1024);
        EXPECT_NE(got.find(outcome), std::string::npos) << name << ": " << got;
        if (outcome.rfind("read", 0) != 0) {
            EXPECT_NE(got.find(at(name).string()), std::string::npos) << got;
        }
    }
    EXPECT_EQ(FileText::Read(at("large.json"), 64 * 1024 + 1).size(), 64u * 1024 + 1) << "at the limit";
    EXPECT_EQ(FileText::ReadIfExists(at("missing")), std::nullopt);
    EXPECT_THROW(FileText::ReadIfExists(at("fifo")), std::system_error);
    EXPECT_THROW(FileText::Open(at("zero")), std::system_error);
    ::close(sock);
}

TEST(InputFiles, LinesArriveInPiecesAndKeepTheirLimit) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    LineReader lines(fds[0], 8);
    std::string line;
    auto write = [&](const std::string& text) {
        ASSERT_EQ(::write(fds[1], text.data(), text.size()), ssize_t(text.size()));
    };
    write("fra");
    std::thread writer([&] {
        write("mes 2\ndu");
        write("mp\nlast");
        ::close(fds[1]);
    });
    ASSERT_EQ(lines.Next(line), LineReader::Status::Line);
    EXPECT_EQ(line, "frames 2");
    ASSERT_EQ(lines.Next(line), LineReader::Status::Line);
    EXPECT_EQ(line, "dump");
    EXPECT_TRUE(lines.lineComplete());
    ASSERT_EQ(lines.Next(line), LineReader::Status::Line);
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(lines.lineComplete()) << "cut before its end of line";
    EXPECT_EQ(lines.Next(line), LineReader::Status::End);
    writer.join();
    ::close(fds[0]);

    for (const std::string text : {"short\n123456789\nnext\n", "123456789"}) {
        ASSERT_EQ(::pipe(fds), 0);
        write(text);
        ::close(fds[1]);
        LineReader limited(fds[0], 8);
        if (text.rfind("short", 0) == 0) {
            ASSERT_EQ(limited.Next(line), LineReader::Status::Line);
        }
        EXPECT_EQ(limited.Next(line), LineReader::Status::TooLong) << text;
        ::close(fds[0]);
    }
}

// A reader waiting on a pipe that stays open gives up when a stop signal comes, in
// whichever thread the signal lands.
TEST(InputFiles, AStopSignalEndsTheWaitForALine) {
    const int status = inChild([] {
        StopSignals::Install();
        int fds[2];
        if (::pipe(fds) != 0) return 3;
        std::thread signaller([] {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(50));  // the reader is waiting by then, or about to
            ::kill(::getpid(), SIGTERM);
        });
        LineReader lines(fds[0], 100);
        std::string line;
        const LineReader::Status status = lines.Next(line);
        signaller.join();
        return status == LineReader::Status::Stopped && StopSignals::exitStatus() == 143 ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

// The first signal only asks the run to stop; a second one ends the program at once, and
// takes its scratch folders, with what they hold, along.
TEST(InputFiles, ASecondStopSignalEndsTheProgramAndRemovesItsScratchFolders) {
    const ScratchDir base;
    const int status = inChild([&] {
        StopSignals::Install();
        StopSignals::KeepOnForcedStop(base.path());  // the test's, which the child inherited
        const ScratchDir scratch("forced", base.path());
        std::ofstream(scratch.path() / "preferences.json") << "{}";
        std::filesystem::create_directories(scratch.path() / "sub" / "deeper");
        std::ofstream(scratch.path() / "sub" / "deeper" / "file") << "x";
        ::raise(SIGINT);
        if (StopSignals::receivedSignal() != SIGINT) return 1;
        ::raise(SIGINT);
        return 2;  // not reached
    });
    EXPECT_EQ(status, 128 + SIGINT) << "ended by the second signal";
    EXPECT_TRUE(std::filesystem::is_empty(base.path())) << "the scratch folder is gone";
}

TEST(InputFiles, QuotedTextIsShortAndPrintable) {
    const std::pair<std::string, std::string> cases[] = {
        {"jump", "'jump'"},
        {std::string(100000, '9'), "'" + std::string(40, '9') + "...'"},
        {"a\nb\tc\x1b[31m", "'a\\nb\\tc\\x1b[31m'"},
        {"\xff\xfe ok", "'\\xff\\xfe ok'"},
        {"caf\xc3\xa9 \xe2\x82", "'caf\xc3\xa9 \\xe2\\x82'"},  // a sequence cut short
        {std::string("nul\0in", 6), "'nul\\x00in'"},
        {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},  // a surrogate is no character
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(QuotedText::Quote(text), quoted);
    EXPECT_EQ(QuotedText::Printable("abcdef", 3), "abc...");
}
