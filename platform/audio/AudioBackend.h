#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

class AudioClip;

// Where the audio sources' sounds go: the SDL mixer in the window, a recorder in tests.
// Sources are told apart by id; the name is the source's object, for the record.
// Volumes are 0 to 1. Main thread only.
class AudioBackend {
public:
    using SourceId = std::uint64_t;

    virtual ~AudioBackend();  // uninstalls itself from AudioOutput when installed

    // The source's own clip, from its beginning; whatever that source's clip was playing stops.
    virtual void Play(SourceId source, std::string_view sourceName,
                      const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) = 0;
    // A clip over whatever the source plays, at the source's volume times `volumeScale`.
    virtual void PlayOneShot(SourceId source, std::string_view sourceName,
                             const std::shared_ptr<const AudioClip>& clip, float volume,
                             float volumeScale) = 0;
    // Silences everything the source plays: its clip and its one-shots.
    virtual void Stop(SourceId source) = 0;
    // Applies at once to what the source is playing, one-shots included.
    virtual void SetVolume(SourceId source, float volume) = 0;
    // Everything is silent while muted; sounds go on running underneath.
    virtual void SetMuted(bool muted) = 0;
};
