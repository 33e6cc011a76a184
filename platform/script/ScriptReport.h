#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdSimulator.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/dialog/AlertDialog.h"
#include "platform/system/PlatformLog.h"

class Engine;
class GameObject;

// What a scripted run reports: the state of the game now and what happened since the last
// report, as one line of JSON. While it lives it takes the platform log, the audio output
// and the ad SDK's calls of its engine; it attaches the ad simulation to the engine.
//
// The report has the same bytes for the same run: keys in a fixed order, numbers rounded to
// millionths, nothing from the wall clock or from process-wide counters.
class ScriptReport {
public:
    explicit ScriptReport(Engine& engine);
    ~ScriptReport();
    ScriptReport(const ScriptReport&) = delete;
    ScriptReport& operator=(const ScriptReport&) = delete;

    // Notes the scene loads and the dialogs that came up; after every frame.
    void Poll();
    // The dialog now showing was answered: one that comes up next counts as new even when it
    // asks the same.
    void ForgetDialog() { lastDialog_.reset(); }

    // The report, without a line end; `names` limits the objects to those so named.
    std::string Report(const std::vector<std::string>& names);

    // The names from the top-level object down to `object`, joined by '/'.
    static std::string PathOf(const GameObject& object);

private:
    struct SourceInfo {
        std::string name, clip;
    };

    Engine& engine_;
    PlatformLog::Capture log_;
    HeadlessAudioBackend audio_;
    AudioBackend* previousAudio_;
    size_t audioSeen_ = 0;
    std::map<AudioBackend::SourceId, SourceInfo> sources_;
    std::vector<AdSimulator::Call> adCalls_;
    size_t urlsSeen_;
    long loadsSeen_;
    std::vector<std::string> loads_;
    std::optional<AlertDialog::Shown> lastDialog_;
    std::vector<AlertDialog::Shown> dialogs_;
};
