#pragma once
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

// Plays clips on its object: its own clip (looping or once) and one-shots mixed over it.
// Only an active and enabled source plays; it falls silent when it is disabled or
// destroyed. Main thread only.
class AudioSource : public Component {
public:
    AudioSource();

    std::shared_ptr<const AudioClip> clip;  // read by Play
    bool loop = false;                      // read by Play

    float volume() const { return volume_; }
    // Clamped to 0 to 1; applies at once to what the source plays. NaN is refused.
    void setVolume(float volume);
    // A volume as setVolume takes it: clamped to 0 to 1, NaN refused (std::invalid_argument).
    static float CheckedVolume(float volume);

    // Starts `clip` from its beginning, also when it is already playing. Throws
    // std::logic_error when the source has no clip.
    void Play();
    void Stop();
    // Plays `oneShot` once over whatever this source plays; the source's clip stays as it is.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1);

    // Whether the source's own clip is sounding (one-shots do not count), by the clock.
    bool isPlaying() const;

    void OnDisable() override;  // also on the way to destruction

private:
    AudioBackend::SourceId id_;
    float volume_ = 1;
    bool playing_ = false;
    bool playingLoops_ = false;
    double playingUntil_ = 0;
};
