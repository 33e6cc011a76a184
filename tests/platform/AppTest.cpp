/*
 * Tests the built program from outside: it is started as a child process with chosen arguments and
 * environment, and judged by its exit status and by the PNG it leaves behind. Running it in a
 * child keeps its SDL state and environment apart from the test's own. The tests tell three exit
 * statuses apart: 0 for a finished run, 1 for a window that cannot open and 2 for arguments that
 * do not go together.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/Screenshot.h"

extern char** environ;

namespace {
// Runs the program with `args` in this environment changed by `env` (an empty value
// removes the variable); returns its exit status.
int runProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Variables named in `env` are left out here and added again below, so the child never
        // gets both the old and the new value of one name.
        if (!env.contains(entry.substr(0, entry.find('=')))) environment.push_back(entry);
    }
    for (const auto& [name, value] : env)
        if (!value.empty()) environment.push_back(name + "=" + value);
    std::vector<std::string> argv{DRONE_APP};
    argv.insert(argv.end(), args.begin(), args.end());
    // The pointers borrow the strings' own buffers, so argv and environment must stay unchanged
    // until the spawn. The closing null is how posix_spawn finds the end of either list.
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> p;
        for (auto& s : strings) p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    auto argp = pointers(argv);
    auto envp = pointers(environment);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0].c_str(), &quiet, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, as does a failed spawn, so a crash cannot pass for an
    // exit status the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process id keeps test programs that run at the same time from writing to one file.
std::filesystem::path tempPng(const char* name) {
    return std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()) + ".png");
}
}  // namespace

TEST(App, ScreenshotRendersTheWindowAndSavesTheLastFrame) {
    const auto file = tempPng("drone-app-shot-");
    ASSERT_EQ(runProgram({"--screenshot", file.string(), "--frames", "4", "--seed", "1"},
                         {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}}),
              0);
    const Screenshot shot = Screenshot::LoadPng(file);
    std::filesystem::remove(file);
    EXPECT_NEAR(static_cast<double>(shot.width()) / shot.height(), 9.0 / 16, 0.01) << "portrait 9:16";
    std::set<std::uint32_t> colours;
    // Sampling every seventh pixel both ways is enough to tell a scene from a blank window, and
    // cheaper than reading them all.
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7) colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20u) << "a drawn scene, not an empty window";
}

TEST(App, HeadlessRunsNeverOpenTheVideoDriver) {
    // With no display, the x11 driver cannot start: a windowed run fails, a headless one
    // does not notice.
    const std::map<std::string, std::string> noDisplay{
        {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "x11"}};
    EXPECT_EQ(runProgram({"--headless", "--frames", "3"}, noDisplay), 0);
    EXPECT_EQ(runProgram({"--frames", "3"}, noDisplay), 1);
}

TEST(App, ScreenshotNeedsFramesAndAWindow) {
    const auto file = tempPng("drone-app-refused-");
    EXPECT_EQ(runProgram({"--screenshot", file.string()}, {}), 2);
    EXPECT_EQ(runProgram({"--headless", "--screenshot", file.string(), "--frames", "1"}, {}), 2);
    EXPECT_FALSE(std::filesystem::exists(file));
}
