/*
 * Runs the menu in a child process, so that a test can have it ended by a signal and still look at
 * what it left behind. Start launches this same executable with the mode and the data folder in
 * environment variables; Run, inside the child, steps the engine without a display and writes one
 * word to standard output. That word and the exit code travel back in Result.
 */
#include "tests/screens/MenuLaunch.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/ads/AdSimulator.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/system/DataPaths.h"
#include "scenes/Scenes.h"
#include "screens/DroneSplashScene.h"
#include "screens/ScreenActions.h"
#include "tests/support/ProgramPipes.h"
#include "tests/support/TestAdSettings.h"

namespace {
constexpr const char* kDataVariable = "DRONE_SCREENS_DATA";
}  // namespace

MenuLaunch::Result MenuLaunch::Start(std::string_view mode, const std::filesystem::path& dataDir) {
    ProgramPipes launch("/proc/self/exe", {},
                        ProgramPipes::EnvironmentWith(
                            {{kModeVariable, std::string(mode)}, {kDataVariable, dataDir.string()}}));
    Result result;
    result.exitCode = launch.wait();
    result.output = launch.rest();
    result.killed = launch.signal() == SIGKILL;
    return result;
}

int MenuLaunch::Run(std::string_view mode) {
    const char* dir = std::getenv(kDataVariable);
    // Codes 2, 3 and 4 tell a missing folder variable, a missing menu and a short write apart.
    if (!dir) return 2;
    DataPaths::overrideDataDir(dir);
    HeadlessStepper stepper;
    AdSimulator::Attach(stepper.engine(), testAdSettings());
    Scenes::RegisterAll(stepper.engine());
    SceneManager::LoadScene("SplashScene");
    stepper.runFrames(2);
    DroneSplashScene* menu = nullptr;
    for (const auto& root : stepper.engine().roots())
        if (!menu) menu = root->GetComponentInChildren<DroneSplashScene>(true);
    if (!menu) return 3;
    const std::string shown = ScreenActions::IsShown(menu->m_PrivacyContainer) ? "shown" : "hidden";
    // Written straight to the descriptor, because SIGKILL would discard text still held in a stdio
    // buffer.
    if (::write(STDOUT_FILENO, shown.data(), shown.size()) != static_cast<ssize_t>(shown.size())) return 4;
    if (mode == "kill") std::raise(SIGKILL);
    return 0;
}
