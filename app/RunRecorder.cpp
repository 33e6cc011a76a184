/*
 * Ties a ReplayRecorder to one run of the program. The function from ClockMaker creates the
 * recorder when the driver asks for its clock, Attach then connects it to the engine, and Finish
 * closes the recording. Until that function has run there is no recorder, and the other methods do
 * nothing.
 */
#include "app/RunRecorder.h"

#include "app/GameDigest.h"
#include "game/DailyCourse.h"
#include "game/Simulation.h"
#include "platform/ads/AdSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "screens/KeptReplays.h"

std::function<std::unique_ptr<Clock>(const Clock&)> RunRecorder::ClockMaker(
    std::optional<std::filesystem::path> file, std::uint32_t seed, std::string scene, std::string mode) {
    // The function keeps a pointer to this RunRecorder, which must therefore stay in place until
    // the driver has called it.
    return [this, file = std::move(file), seed, scene = std::move(scene),
            mode = std::move(mode)](const Clock& inner) {
        replay::Header header;
        header.version = DRONE_VERSION;
        header.simulation = Simulation::kVersion;
        header.seed = seed;
        header.scene = scene;
        header.mode = mode;
        header.ads = AdSettings::active().ToJson();
        if (const auto daily = DailyCourse::always()) header.daily = daily->text();
        const PreferenceStore& prefs = PreferenceStore::shared();
        // With nothing stored the header carries no preferences, and a playback then starts from
        // an empty data folder.
        if (!prefs.Keys().empty()) header.prefs = prefs.ToJson();
        recorder_ = file ? std::make_unique<ReplayRecorder>(*file, std::move(header), inner)
                         : std::make_unique<ReplayRecorder>(std::move(header), inner);
        return recorder_->MakeClock();
    };
}

void RunRecorder::Attach(Engine& engine) {
    if (!recorder_) return;
    recorder_->setDigest(&GameDigest::Take);
    recorder_->setGameFrames([] { return Time::frameCount(); });
    engine.setFrameObserver(recorder_.get());
    // The hook holds a plain pointer to the recorder, so it must be removed, as Finish does,
    // before the recorder goes.
    KeptReplays::KeepRunsWith([recorder = recorder_.get()](long firstFrame, KeptReplays::Writer write) {
        return recorder->KeepRun(firstFrame, std::move(write));
    });
}

void RunRecorder::NoteAction(const std::string& action) {
    if (recorder_) recorder_->NoteAction(action);
}

void RunRecorder::Finish() {
    if (!recorder_) return;
    // Comes before Stop, while the hook that keeps replays is still in place.
    recorder_->WriteKept();
    KeptReplays::Stop();
    // The whole state at the end, so that a playback that stops at another frame shows.
    if (recorder_->recordsToFile()) recorder_->Finish(GameDigest::Take());
}
