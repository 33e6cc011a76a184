/*
 * Builds a RunRecord from the course's tally, the score in the settings and the clock, and queues
 * it in the shared RunHistory. Record and Retry both end in writeAfterPreferences, which flushes
 * the queue only after the settings have synced and keeps the outcome for waitsForPreferences. The
 * versions and the replay keeper are file-wide state read as a record is made, so they must be set
 * before the first run ends.
 */
#include "screens/RunRecording.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "game/ParallaxBgScript.h"
#include "history/RunHistory.h"
#include "platform/core/Time.h"
#include "platform/system/PlatformLog.h"
#include "storage/Settings.h"
#include "util/DateTime.h"

namespace {
std::string programVersion;
std::int32_t simulationVersion = 0;
RunRecording::ReplayKeeper replayKeeper;
bool waitingForPreferences = false;

std::string utcNow() {
    const DateTime now = DateTime::UtcNow();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", now.year(), now.month(), now.day(),
                  now.hour(), now.minute(), now.second());
    return text;
}

// Writes what waits once the preferences it follows are on the disk.
void writeAfterPreferences(RunHistory& history) {
    // Synced, and the last commit made: what is on the disk is the game's state.
    Settings& settings = Settings::get();
    // Either a failed sync or a standing save problem keeps the records queued; the flag is set
    // anew on each attempt, so a later success clears it.
    waitingForPreferences = !settings.sync() || settings.saveProblem();
    if (!waitingForPreferences) history.Flush();
}
}  // namespace

void RunRecording::Record(ParallaxBgScript& course, bool abandoned) {
    RunTally& tally = course.runTally();
    // The flag lives in the tally, so leaving through the menu after a game over adds no second
    // record.
    if (tally.recorded) return;
    const std::int32_t score = Settings::get().iCurrentScore();
    // Only an abandoned run can be skipped: a game over at score 0 is still recorded. The return
    // comes before the flag is set, so a skipped run can still be recorded by a later call.
    if (abandoned && score == 0 && tally.coinsPicked == 0) return;
    tally.recorded = true;
    RunRecord record;
    record.utc = utcNow();
    if (const auto& date = course.dailyDate()) {
        record.mode = RunRecord::Mode::Daily;
        record.dailyDate = date->text();
    }
    record.courseSeed = course.courseSeed();
    record.score = score;
    record.bestBefore = tally.bestBefore;
    record.coinsPicked = tally.coinsPicked;
    record.coinsSpent = tally.coinsSpent;
    record.continuationsByCoins = tally.continuationsByCoins;
    record.continuationsByVideo = tally.continuationsByVideo;
    // For example, 12.34567 s becomes 12345.67, rounds to 12346 and is kept as 12.346.
    record.gameTime = std::round((Time::time() - tally.startTime) * 1000.0) / 1000.0;  // to the millisecond
    record.frames = Time::frameCount() - tally.firstFrame;
    record.version = programVersion;
    record.simulationVersion = simulationVersion;
    record.abandoned = abandoned;
    try {
        // Called last, when the other fields are filled, because the keeper is given the record.
        // An exception from it is caught below like one from the history.
        if (replayKeeper) record.replayName = replayKeeper(record);
        RunHistory& history = RunHistory::shared();
        history.Keep(std::move(record));
        writeAfterPreferences(history);
    } catch (const std::exception& e) {  // no data folder: the run goes unrecorded
        PlatformLog::Warning(std::string("run history: the run is not recorded: ") + e.what());
    }
}

void RunRecording::Retry() {
    try {
        RunHistory& history = RunHistory::shared();
        if (history.queued() > 0) writeAfterPreferences(history);
    } catch (const std::exception& e) {
        PlatformLog::Warning(std::string("run history: ") + e.what());
    }
}

bool RunRecording::waitsForPreferences() {
    return waitingForPreferences;
}

std::optional<std::string> RunRecording::saveProblem() {
    // A history that is not open, has nothing queued or is read-only counts as no problem.
    const RunHistory* history = RunHistory::sharedIfOpen();
    if (!history || history->queued() == 0 || history->readOnly()) return std::nullopt;
    return history->problem();
}

void RunRecording::setProgramVersions(std::string version, std::int32_t simulation) {
    programVersion = std::move(version);
    simulationVersion = simulation;
}

void RunRecording::setReplayKeeper(ReplayKeeper keeper) {
    replayKeeper = std::move(keeper);
}
