#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

// The headless backend: plays nothing and writes down every operation, stamped with the
// engine clock's real time, so tests can tell what was heard and when.
class HeadlessAudioBackend : public AudioBackend {
public:
    enum class Kind { Play, PlayOneShot, Stop, Volume, Mute, Unmute };
    struct Entry {
        double time = 0;
        Kind kind = Kind::Play;
        SourceId source = 0;  // 0 for Mute and Unmute
        std::string sourceName{};
        std::string clip{};  // Play and PlayOneShot
        double clipLength = 0;
        bool loop = false;      // Play
        float volume = 0;       // the source's volume (Play, PlayOneShot, Volume)
        float volumeScale = 1;  // PlayOneShot
    };
    // A sound that is audible at some moment, at its volume then.
    struct Sounding {
        std::string sourceName{};
        std::string clip;
        bool oneShot;
        double startedAt;
        float volume;
        friend bool operator==(const Sounding&, const Sounding&) = default;
    };

    void Play(SourceId source, std::string_view sourceName, const std::shared_ptr<const AudioClip>& clip,
              bool loop, float volume) override;
    void PlayOneShot(SourceId source, std::string_view sourceName,
                     const std::shared_ptr<const AudioClip>& clip, float volume, float volumeScale) override;
    void Stop(SourceId source) override;
    void SetVolume(SourceId source, float volume) override;
    void SetMuted(bool muted) override;

    const std::vector<Entry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

    // What a listener hears at `time` (real time of the engine clock), in the order the
    // sounds started: every clip started before it and not yet over, stopped or replaced;
    // nothing while muted. Sounds at volume 0 are listed with volume 0.
    std::vector<Sounding> audibleAt(double time) const;
    std::vector<Sounding> audibleNow() const;

private:
    void record(Entry entry);

    std::vector<Entry> entries_;
    bool muted_ = false;
};
