#include "app/ReplayModes.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/GameDigest.h"
#include "app/RunDrivers.h"
#include "game/DailyCourse.h"
#include "game/Simulation.h"
#include "platform/ads/AdSettings.h"
#include "platform/core/Engine.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/prefs/PreferenceJson.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/replay/KeptReplay.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptRunner.h"
#include "platform/system/Application.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/DataPaths.h"
#include "platform/system/FileText.h"
#include "platform/system/QuotedText.h"
#include "platform/system/ScratchDir.h"
#include "platform/system/StopSignals.h"

namespace {
// A field the digest lacks shows as "?", so a summary can always be printed, such as "score 12,
// best 40, coins 7".
std::string describe(const replay::Digest& digest) {
    auto field = [&](const char* name) {
        auto it = digest.find(name);
        return it == digest.end() ? std::string("?") : it->second;
    };
    return "score " + field("score") + ", best " + field("best") + ", coins " + field("coins");
}

// A data folder of its own for the playback, holding the recorded preferences (in the JSON
// form that the store takes over when it opens), removed
// when the playback ends: a replay never touches the player's saved data. Made before
// anything opens the preference store.
class ScratchData {
public:
    explicit ScratchData(const std::optional<std::string>& preferences) : dir_("drone-climb-replay") {
        // Without recorded preferences no file is written, and the playback starts with an empty
        // folder. The stream is a temporary, so the file is complete and closed before the folder
        // comes into use.
        if (preferences)
            std::ofstream(dir_.path() / PreferenceStore::kJsonFile, std::ios::binary) << *preferences;
        DataPaths::overrideDataDir(dir_.path());
    }
    // The override is cleared first; dir_, being a member, is destroyed only after this body.
    ~ScratchData() { DataPaths::clearOverride(); }
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;

private:
    ScratchDir dir_;
};
// What a recording writes into a frame's `act`: the script's commands on the ads and the
// dialog (ScriptCommand::actsOnEnvironment), each carried out in the playback.
void checkAction(const std::string& action) {
    std::optional<ScriptCommand> command;
    try {
        command = ScriptCommand::Parse(action);
    } catch (const ScriptError& e) {
        throw std::invalid_argument(e.what());
    }
    if (!command || !command->actsOnEnvironment())
        throw std::invalid_argument("a recording notes only the ads and dialog commands there");
}

// The recorded preferences must be what the playback's store takes over whole.
void checkPreferences(const std::string& text) {
    if (text.size() > PreferenceStore::kMaxJsonBytes)
        throw std::invalid_argument("it is larger than " +
                                    FileText::SizeText(PreferenceStore::kMaxJsonBytes));
    try {
        const PreferenceJson::Parsed parsed = PreferenceJson::Parse(text);
        if (!parsed.dropped.empty()) throw std::invalid_argument(parsed.dropped.front());
    } catch (const PreferenceJson::Damaged& e) {
        throw std::invalid_argument(e.what());
    }
}

// What plays the replay back: a scripted run the script's runner, which repeats its actions
// on the ads and the dialog; a watched one the window, at the pace of its frames; any other
// the plain stepper, as fast as it goes. Each reads the player's clock.
std::unique_ptr<FrameDriver> playbackDriver(const replay::Header& header, bool watch,
                                            const HitboxOverlay& hitboxes, ReplayPlayer& player,
                                            std::ostream& dumps) {
    auto wrap = [&player](const Clock&) { return player.MakeClock(); };
    if (header.mode == "script") {
        auto runner = std::make_unique<ScriptRunner>(
            ScriptRunner::Options{.seed = header.seed, .dumps = &dumps, .errors = &std::cerr},
            ScriptRunner::ReplayHooks{.wrapClock = wrap, .onEnvironmentCommand = {}, .ended = {}});
        player.setActionHandler([runner = runner.get()](const std::string& action) {
            try {
                runner->Execute(*ScriptCommand::Parse(action));  // checked as the file was read
            } catch (const ScriptError& e) {
                runner->engine().errorSink()("the replay's action " + QuotedText::Quote(action) +
                                                 " after frame " +
                                                 std::to_string(runner->engine().framesRun()),
                                             std::make_exception_ptr(e));
            }
        });
        return runner;
    }
    if (watch) {
        WindowRunner::Options options;
        options.seed = header.seed;
        options.wrapClock = wrap;
        options.hitboxes = hitboxes;
        options.keyPressed = [&player] { player.noteWatcherInput(); };
        return std::make_unique<SoundWindow>(options);
    }
    HeadlessStepper::Options options;
    options.seed = header.seed;
    options.throwOnError = false;
    options.wrapClock = wrap;
    return std::make_unique<HeadlessStepper>(options);
}
}  // namespace

int ReplayModes::Play(const std::filesystem::path& file, bool watch, const HitboxOverlay& hitboxes,
                      const std::function<void(Engine&)>& loadScenes) {
    std::optional<ReplayFile> replayFile;
    std::optional<long> runStart;  // a kept replay's run, watched from its first frame
    std::optional<ScratchDir> unpacked;
    std::filesystem::path read = file;  // the file the reader reads: a kept replay's lines
    // The reader's messages name the replay the player gave.
    auto named = [&](std::string message) {
        for (std::size_t at; read != file && (at = message.find(read.string())) != std::string::npos;)
            message.replace(at, read.string().size(), file.string());
        return message;
    };
    try {
        const ReplayFile::Checks checks{
            .action = checkAction, .prefs = checkPreferences, .simulation = Simulation::kVersion};
        if (KeptReplay::IsGzip(file)) {
            // Read as the plain lines it holds, from a scratch copy that lasts the playback.
            const KeptReplay kept = KeptReplay::Read(file);
            runStart = kept.mark;
            read = unpacked.emplace("drone-climb-kept").path() / file.stem();
            AtomicFile::Write(read, kept.text);
        }
        replayFile.emplace(read, checks);
        AdSettings::setActive(AdSettings::FromJson(replayFile->header().ads, "the replay's ad settings", {}));
    } catch (const std::exception& e) {
        if (StopSignals::receivedSignal()) return StopSignals::exitStatus();
        std::fprintf(stderr, "drone-climb: %s\n", named(e.what()).c_str());
        return 2;
    }
    const replay::Header& header = replayFile->header();
    const bool scripted = header.mode == "script";
    if (watch && scripted) {
        std::fprintf(stderr, "drone-climb: --watch: %s is a scripted run, which plays back headless only\n",
                     file.c_str());
        return 2;
    }
    if (header.daily) {
        const auto date = CourseDate::Parse(*header.daily);
        if (!date) {
            std::fprintf(stderr, "drone-climb: %s is damaged: its daily course's date %s is no date\n",
                         file.c_str(), QuotedText::Quote(*header.daily).c_str());
            return 2;
        }
        DailyCourse::PlayAlways(date);
    }
    if (header.version != DRONE_VERSION)
        std::fprintf(stderr, "drone-climb: note: the replay was recorded by drone-climb %s, this is %s\n",
                     header.version.c_str(), DRONE_VERSION);
    ScratchData scratch(header.prefs);
    ReplayPlayer player(*replayFile);
    player.setDigest(&GameDigest::Take);
    std::ostringstream unusedDumps;
    const std::unique_ptr<FrameDriver> driver = playbackDriver(header, watch, hitboxes, player, unusedDumps);
    Engine& engine = driver->engine();
    player.setEngine(&engine);
    engine.setFrameObserver(&player);
    Application::clearQuitRequest();
    try {
        loadScenes(engine);
        engine.LoadScene(header.scene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drone-climb: the replay's first scene \"%s\": %s\n", header.scene.c_str(),
                     e.what());
        return 2;
    }
    // Watched, a kept run's recording up to the run plays unseen, as fast as it goes.
    if (watch && runStart)
        while (engine.framesRun() + 1 < *runStart && !player.divergence() && !StopSignals::receivedSignal())
            engine.Frame();
    const bool ended = RunFrames(*driver, [&] {
        return player.done(engine.framesRun()) || player.divergence() || (watch && player.watcherInput());
    });
    // The watcher closed the window, or skipped the rest with a key or a tap.
    const bool closed = watch && (ended || player.watcherInput());
    engine.setFrameObserver(nullptr);
    if (player.damage()) {
        std::fprintf(stderr, "drone-climb: %s\n", named(*player.damage()).c_str());
        return StopSignals::receivedSignal() ? StopSignals::exitStatus() : 2;
    }

    const replay::Digest result = GameDigest::Take();
    std::printf("replayed %ld frames: %s\n", engine.framesRun(), describe(result).c_str());
    if (replayFile->cutAt())
        std::fprintf(stderr, "drone-climb: warning: the replay stops early: %s\n",
                     replayFile->cutAt()->c_str());
    if (StopSignals::receivedSignal()) return StopSignals::exitStatus();
    // A scripted run's runner keeps the game's errors (its log is recorded, not printed).
    if (scripted)
        for (const std::string& error : engine.uncaughtErrors())
            std::fprintf(stderr, "drone-climb: %s\n", error.c_str());
    int status = engine.uncaughtErrors().empty() ? 0 : 1;
    if (player.divergence()) {
        std::fprintf(stderr, "drone-climb: the replay diverged at %s\n", player.divergence()->c_str());
        status = 1;
    } else if (!closed && player.result() && *player.result() != result) {
        std::fprintf(stderr, "drone-climb: the replay ended otherwise than recorded: %s\n",
                     ReplayPlayer::Differences(result, *player.result()).c_str());
        status = 1;
    }
    return status;
}
