// drone-climb: the game in a desktop window, or headless for tests and scripted play.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/PreviewScene.h"
#include "platform/ads/AdOptions.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/backend/HeadlessStepper.h"
#include "platform/backend/WindowRunner.h"
#include "platform/script/ScriptRunner.h"
#include "platform/system/Application.h"
#include "platform/system/DataPaths.h"

namespace {
struct Options {
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<std::string> dataDir;
    std::optional<std::uint32_t> seed;
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::string> script;
    std::optional<std::string> scene;
};

// The program's scenes; the first one opens unless --scene names another.
const std::vector<std::pair<std::string, std::function<void()>>> kScenes{
    {PreviewScene::kName, &PreviewScene::Build},
};

void loadFirstScene(Engine& engine, const Options& options) {
    for (const auto& [name, build] : kScenes) engine.RegisterScene(name, build);
    engine.LoadScene(options.scene.value_or(kScenes.front().first));
}

int runHeadless(const Options& options) {
    HeadlessStepper::Options stepperOptions;
    stepperOptions.seed = options.seed.value_or(std::random_device{}());
    if (options.script)
        return ScriptRunner::RunProgram(*options.script, {.seed = stepperOptions.seed},
                                        [&](Engine& engine) { loadFirstScene(engine, options); });
    stepperOptions.throwOnError = false;
    HeadlessStepper stepper(stepperOptions);
    loadFirstScene(stepper.engine(), options);
    long frames = options.frames.value_or(
        static_cast<long>(options.seconds.value_or(10.0) / HeadlessStepper::kFrameLength + 0.5));
    for (long i = 0; i < frames && !Application::quitRequested(); ++i) stepper.runFrames(1);
    stepper.engine().RaiseApplicationQuit();
    std::printf("ran %ld frames (%.2f s of game time)\n", stepper.engine().time().frameCount,
                stepper.engine().time().time);
    return stepper.engine().uncaughtErrors().empty() ? 0 : 1;
}

int runWindowed(const Options& options) {
    // The sound of the window; it outlives the engine, whose teardown still stops sources.
    MixerAudioBackend audio;
    AudioOutput::install(&audio);
    WindowRunner::Options windowOptions;
    if (options.seed) windowOptions.seed = *options.seed;
    // A screenshot wants its frames, not the pace of a player.
    windowOptions.paced = !options.screenshot;
    WindowRunner runner(windowOptions);
    loadFirstScene(runner.engine(), options);
    if (options.screenshot)
        runner.RunAndSaveScreenshot(*options.frames, *options.screenshot);
    else
        runner.Run(options.frames, options.seconds);
    return runner.engine().uncaughtErrors().empty() ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"drone-climb: hop the drone up through an endless course of obstacles."};
    auto* headless =
        app.add_flag("--headless", options.headless, "Run without a window (tests, scripted play)");
    auto* frames =
        app.add_option("--frames", options.frames, "Stop after N frames")->check(CLI::PositiveNumber);
    app.add_option("--seconds", options.seconds, "Stop after S seconds of real time")
        ->check(CLI::PositiveNumber);
    app.add_option("--data-dir", options.dataDir,
                   "Keep saved data in DIR instead of the per-user data folder");
    app.add_option("--seed", options.seed, "Seed the random source for a repeatable run");
    app.add_option("--screenshot", options.screenshot,
                   "Render --frames N frames in the window, save the last one as a PNG file and exit")
        ->needs(frames)
        ->excludes(headless);
    app.add_option("--script", options.script,
                   "Play by the commands in FILE (- for standard input), printing the dumps")
        ->needs(headless)
        ->excludes(frames);
    std::vector<std::string> sceneNames;
    for (const auto& scene : kScenes) sceneNames.push_back(scene.first);
    app.add_option("--scene", options.scene, "Open the scene NAME first")->check(CLI::IsMember(sceneNames));
    const AdOptions adOptions(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "drone-climb: %s\nRun drone-climb --help for the options.\n", e.what());
        return 2;
    }
    try {
        if (options.dataDir) DataPaths::overrideDataDir(*options.dataDir);
        AdSettings::setActive(adOptions.Resolve(options.headless));
        return options.headless ? runHeadless(options) : runWindowed(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drone-climb: %s\n", e.what());
        return 1;
    }
}
