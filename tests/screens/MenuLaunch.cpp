#include "tests/screens/MenuLaunch.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/ads/AdSimulator.h"
#include "platform/backend/HeadlessStepper.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/system/DataPaths.h"
#include "screens/DroneSplashScene.h"
#include "screens/ScreenActions.h"
#include "tests/ads/TestAdSettings.h"
#include "tests/screens/ScreenScenes.h"

extern char** environ;

namespace {
constexpr const char* kDataVariable = "DRONE_SCREENS_DATA";
}  // namespace

MenuLaunch::Result MenuLaunch::Start(std::string_view mode, const std::filesystem::path& dataDir) {
    std::vector<std::string> env{std::string(kModeVariable) + "=" + std::string(mode),
                                 std::string(kDataVariable) + "=" + dataDir.string()};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), nullptr};

    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("cannot create a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t child = 0;
    const int failed = ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed) {
        ::close(fds[0]);
        throw std::runtime_error("cannot start the launch");
    }
    Result result;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        result.output.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

int MenuLaunch::Run(std::string_view mode) {
    const char* dir = std::getenv(kDataVariable);
    if (!dir) return 2;
    DataPaths::overrideDataDir(dir);
    HeadlessStepper stepper;
    AdSimulator::Attach(stepper.engine(), testAdSettings());
    ScreenScenes::Register();
    SceneManager::LoadScene("SplashScene");
    stepper.runFrames(2);
    DroneSplashScene* menu = nullptr;
    for (const auto& root : stepper.engine().roots())
        if (!menu) menu = root->GetComponentInChildren<DroneSplashScene>(true);
    if (!menu) return 3;
    const std::string shown = ScreenActions::IsShown(menu->m_PrivacyContainer) ? "shown" : "hidden";
    if (::write(STDOUT_FILENO, shown.data(), shown.size()) != static_cast<ssize_t>(shown.size())) return 4;
    if (mode == "kill") std::raise(SIGKILL);
    return 0;
}
