#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

// Plays through SDL_mixer on the default audio device; it needs no window. When no device
// can be opened, one error line goes to the platform log and every call is silent.
// One at a time per process (the mixer is global).
//
// A long clip (the music) is decoded on a thread of its own the first time it plays, and
// starts when it is ready, some milliseconds later: the start of the game does not wait
// for it. A stop, a new clip or a volume for its source before then applies to it as to a
// sounding one.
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
    // Waits until every clip being decoded has been, and started if still wanted.
    void FinishDecoding();

private:
    // Who last started a sound on a channel. Channels are only ever started from here
    // (under mutex_), so this stays true for a channel until it is started again.
    struct Channel {
        SourceId source = 0;
        bool oneShot = false;
        float volumeScale = 1;
    };
    struct Chunk {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk;
    };

    // A long clip's start that waits for its decoding.
    struct Waiting {
        SourceId source;
        std::shared_ptr<const AudioClip> clip;
        int loops;
        float volume;
    };

    void start(SourceId source, Mix_Chunk* chunk, const AudioClip& clip, int loops, bool oneShot,
               float volume, float volumeScale);
    int freeChannel();
    // The clip's decoded chunk, decoded now if need be.
    Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip);
    Mix_Chunk* decoded(const std::shared_ptr<const AudioClip>& clip) const;
    static Mix_Chunk* decode(const AudioClip& clip);
    void dropUnusedChunks();

    bool open_ = false;
    std::mutex mutex_;  // the calls' thread against the decoders'
    std::vector<Channel> channels_;
    std::vector<Chunk> chunks_;
    std::vector<Waiting> waiting_;
    std::vector<std::shared_ptr<const AudioClip>> decoding_;
    std::vector<std::thread> decoders_;
};
