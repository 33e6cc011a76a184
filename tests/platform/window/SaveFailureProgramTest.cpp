// The program on a disk that fails, for real: a tiny or a read-only tmpfs in a private mount
// namespace (unshare), skipped where the system allows no such namespace.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
struct Result {
    int status;
    std::string output;
};

// Runs the shell script in a mount namespace of its own, as root of a user namespace; $APP
// is the program. Output and errors together.
Result inPrivateMounts(const std::string& script) {
    const std::string command = "APP='" DRONE_APP "' unshare -rm sh -ec '" + script + "' 2>&1";
    Result result{-1, ""};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) result.output.append(buf, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool privateMountsWork() {
    return inPrivateMounts("d=$(mktemp -d); mount -t tmpfs -o size=64k tmpfs $d; umount $d; rmdir $d")
               .status == 0;
}

int storedInt(const std::string& dump, const std::string& key) {
    const auto at = dump.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::atoi(dump.c_str() + at + key.size() + 3);
}

// The bot plays its runs to their ends on a disk that fills up, says in its summary that
// saving failed and exits 1; what the disk holds is one state the game was in.
TEST(SaveFailureProgram, ABotRunOnAFullDiskPlaysOnReportsItAndKeepsAWholeState) {
    if (!privateMountsWork()) GTEST_SKIP() << "no private mount namespaces here";
    const Result run = inPrivateMounts(
        "d=$(mktemp -d); mount -t tmpfs -o size=64k tmpfs $d;"
        "status=0; \"$APP\" --bot 2 --seed 1 --until 2500 --data-dir $d || status=$?; echo \"bot exit "
        "$status\";"
        "status=0; printf \"dump\\nkey left\\nframes 30\\n\" | \"$APP\" --headless --scene InGameScene "
        "--data-dir $d --script - || status=$?;"
        "echo \"script exit $status\";"
        "umount $d");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("run 2/2"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("save failures"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("No space left on device"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("bot exit 1"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("script exit 1"), std::string::npos) << "a scripted run fails too";
    // The first dump, before the script plays: the state the disk kept.
    const auto dump = run.output.substr(run.output.find("\"prefs\""));
    EXPECT_GE(storedInt(dump, "BEST_SCORE"), storedInt(dump, "CURRENT_SCORE")) << dump;
    EXPECT_GE(storedInt(dump, "COINS_COUNT"), 0) << dump;
}

// A read-only default data folder: the game runs, without saving, and says so; --data-dir
// on the same folder is refused as before.
TEST(SaveFailureProgram, AReadOnlyDefaultDataFolderPlaysWithoutSaving) {
    if (!privateMountsWork()) GTEST_SKIP() << "no private mount namespaces here";
    const Result run = inPrivateMounts(
        "d=$(mktemp -d); mount -t tmpfs -o size=1m tmpfs $d; mkdir -p $d/drone-climb;"
        "\"$APP\" --headless --frames 10 --data-dir $d/drone-climb >/dev/null; mount -o remount,ro $d;"
        "status=0; XDG_DATA_HOME=$d SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \"$APP\" --frames 30 || "
        "status=$?;"
        "echo \"window exit $status\";"
        "status=0; \"$APP\" --headless --frames 10 --data-dir $d/drone-climb || status=$?; echo \"data-dir "
        "exit $status\";"
        "umount $d");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("the data folder: cannot write in"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("playing without saving"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("window exit 0"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Unhandled error"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("data-dir exit 2"), std::string::npos) << run.output;
}
}  // namespace
