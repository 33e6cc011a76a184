// drone-climb in a browser page. The game runs on the page's animation frames; opened with
// ?script=1 it is still and window.droneClimb.run (platform/web/page.js) plays it by the
// commands of `drone-climb --headless --script`, on the same fixed frame clock, so the same
// seed and commands give the same dumps as on the desktop. ?seed=N seeds the random source.
#include <emscripten.h>
#include <CLI/CLI.hpp>

#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/RunRecorder.h"
#include "platform/ads/AdOptions.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/cli/NumberOption.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptRunner.h"
#include "platform/system/Application.h"
#include "platform/system/DataPaths.h"
#include "platform/system/Device.h"
#include "platform/system/PlatformLog.h"
#include "platform/web/WebPage.h"
#include "platform/window/WindowRunner.h"
#include "scenes/Scenes.h"
#include "scenes/SplashScene.h"

namespace {
struct Page {
    MixerAudioBackend audio;  // outlives the engine, whose teardown still stops sources
    RunRecorder recording;    // of the page's game, from its start; none for ?script=1
    std::unique_ptr<WindowRunner> window;
    std::unique_ptr<ScriptRunner> script;  // with ?script=1: the game, drawn into the window
    std::ostringstream dumps, errors;
    long framesDrawn = 0;
    double workMs = 0;  // the game's own time in the animation frames: its frames and drawing
};
Page* page = nullptr;

// The seed of ?seed=N, as strict as the desktop's --seed; else a random one.
std::uint32_t seedOfPage() {
    const auto text = WebPage::QueryParameter("seed");
    if (!text) return std::random_device{}();
    CLI::App app;
    std::uint32_t seed = 0;
    app.add_option("--seed", seed)->check(NumberOption::Whole(0, UINT32_MAX));
    try {
        app.parse(std::vector<std::string>{*text, "--seed"});
    } catch (const CLI::ParseError& e) {
        PlatformLog::Error("the page's seed \"" + *text + "\" is refused (" + e.what() +
                           "); using a random one");
        return std::random_device{}();
    }
    return seed;
}

// The ad settings of the desktop's defaults: full-screen ads close by themselves in the
// scripted mode, as headless.
void useDefaultAdSettings(bool scripted) {
    CLI::App app;
    const AdOptions options(app);
    app.parse(std::vector<std::string>{});
    AdSettings::setActive(options.Resolve(scripted));
}

void drawScripted() {
    page->window->ShowCurrent();
    ++page->framesDrawn;
}

void onAnimationFrame() {
    if (page->script) {
        if (page->framesDrawn == 0) drawScripted();
        return;
    }
    const double start = emscripten_get_now();
    const bool running = page->window->RunFrames(1);
    page->workMs += emscripten_get_now() - start;
    if (running) {
        ++page->framesDrawn;
        return;
    }
    // The game quit (or the page is closing): the quit hooks, then the page's farewell.
    page->window->End();
    emscripten_cancel_main_loop();
    WebPage::ShowThanks();
}
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void drone_back() {
    if (!page) return;
    Engine& engine = page->script ? page->script->engine() : page->window->engine();
    engine.input().pressKey(KeyCode::Escape);
}

EMSCRIPTEN_KEEPALIVE long drone_frames_drawn() {
    return page ? page->framesDrawn : 0;
}

EMSCRIPTEN_KEEPALIVE double drone_work_ms() {
    return page ? page->workMs : 0;
}

EMSCRIPTEN_KEEPALIVE const char* drone_scene_name() {
    if (!page) return "";
    const Engine& engine = page->script ? page->script->engine() : page->window->engine();
    return engine.activeSceneName().c_str();
}

// The stored values, as JSON: what a reload or another visit starts from.
EMSCRIPTEN_KEEPALIVE const char* drone_prefs() {
    static std::string json;
    json = page ? PreferenceStore::shared().ToJson() : "";
    return json.c_str();
}

// Before each copy of the data directory to the page's storage. The preference store has no
// thread in a page: its sync (which empties the spare log for the next turn) runs here.
EMSCRIPTEN_KEEPALIVE void drone_flush_stores() {
    if (page) PreferenceStore::shared().Flush();
}

// Whether an object of that name shows (is active in the running scene).
EMSCRIPTEN_KEEPALIVE int drone_showing(const char* name) {
    return page && GameObject::Find(name) != nullptr;
}

// Carries out the commands (one a line); returns the dumps' lines. A fault is left for
// drone_script_error.
EMSCRIPTEN_KEEPALIVE const char* drone_run_script(const char* commands) {
    static std::string result;
    page->dumps.str("");
    page->errors.str("");
    if (!page->script) {
        page->errors << "the page plays by script only when opened with ?script=1";
        return "";
    }
    std::istringstream lines(commands);
    std::string line;
    for (long number = 1; !Application::quitRequested() && std::getline(lines, line); ++number) {
        try {
            if (const auto command = ScriptCommand::Parse(line)) page->script->Execute(*command);
        } catch (const ScriptError& e) {
            page->errors << "line " << number << ": " << e.what();
            break;
        }
    }
    for (const std::string& error : page->script->engine().uncaughtErrors()) page->errors << error << '\n';
    drawScripted();
    result = page->dumps.str();
    return result.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* drone_script_error() {
    static std::string error;
    error = page ? page->errors.str() : "the game has not started";
    return error.c_str();
}
}

int main() {
    try {
        const bool scripted = WebPage::QueryParameter("script") == "1";
        const std::uint32_t seed = seedOfPage();
        DataPaths::overrideDataDir(WebPage::kDataDir);
        useDefaultAdSettings(scripted);
        page = new Page;
        AudioOutput::install(&page->audio);
        WindowRunner::Options options;
        options.seed = seed;
        options.paced = false;  // the browser paces the animation frames
        options.fixedFrameClock = scripted;
        if (!scripted)
            options.wrapClock = page->recording.ClockMaker(std::nullopt, seed, SplashScene::kName, "window");
        page->window = std::make_unique<WindowRunner>(options);
        WebPage::FitCanvasToPage(page->window->window());
        Application::setInstaller({.offered = WebPage::InstallOffered, .install = WebPage::Install});
        if (scripted) {
            Device::SeedIdentifier(seed);
            page->script = std::make_unique<ScriptRunner>(
                ScriptRunner::Options{.seed = seed, .dumps = &page->dumps, .errors = &page->errors});
            Scenes::RegisterAll(page->script->engine());
            page->script->engine().LoadScene(SplashScene::kName);
        } else {
            page->recording.Attach(page->window->engine());
            Scenes::RegisterAll(page->window->engine());
            page->window->engine().LoadScene(SplashScene::kName);
        }
    } catch (const std::exception& e) {
        PlatformLog::Error(std::string("drone-climb cannot start: ") + e.what());
        return 1;
    }
    // 0: on the browser's animation frames.
    emscripten_set_main_loop(&onAnimationFrame, 0, 0);
    return 0;
}
