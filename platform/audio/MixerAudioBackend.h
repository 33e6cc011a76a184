#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

// Plays through SDL_mixer on the default audio device; it needs no window. When no device
// can be opened, one error line goes to the platform log and every call is silent.
// One at a time per process (the mixer is global).
class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    bool available() const { return open_; }
    // Mixer channels sounding right now, for a smoke test.
    int soundingChannels() const;

    void Play(SourceId source, std::string_view sourceName, const std::shared_ptr<const AudioClip>& clip,
              bool loop, float volume) override;
    void PlayOneShot(SourceId source, std::string_view sourceName,
                     const std::shared_ptr<const AudioClip>& clip, float volume, float volumeScale) override;
    void Stop(SourceId source) override;
    void SetVolume(SourceId source, float volume) override;
    void SetMuted(bool muted) override;

private:
    // Who last started a sound on a channel. Channels are only ever started from here, on
    // the main thread, so this stays true for a channel until it is started again.
    struct Channel {
        SourceId source = 0;
        bool oneShot = false;
        float volumeScale = 1;
    };
    struct Chunk {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk;
    };

    void start(SourceId source, const std::shared_ptr<const AudioClip>& clip, int loops, bool oneShot,
               float volume, float volumeScale);
    int freeChannel();
    Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip);
    void dropUnusedChunks();

    bool open_ = false;
    std::vector<Channel> channels_;
    std::vector<Chunk> chunks_;
};
