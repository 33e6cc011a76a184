/*
 * Plays clips on SDL_mixer's channels, noting in channels_ which source started each one so that
 * Stop and SetVolume can find its sounds. Play starts short or already decoded clips at once; a
 * long one waits in waiting_ until its decoder thread starts it. mutex_ guards the lists shared
 * with those threads. Decoded chunks are cached beside a weak reference to their clip, so the
 * cache does not keep clips alive. Without an open device the playing calls return at once.
 */
#include "platform/audio/MixerAudioBackend.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/audio/AudioClip.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/Threads.h"

namespace {
// The channel count doubles on demand: 16, 32, 64, 128, 256.
constexpr int kInitialChannels = 16;
constexpr int kMaximumChannels = 256;
// A clip at least this long is decoded on a thread where there are threads; shorter ones (the
// effects) take well under a millisecond.
constexpr double kDecodeAsideSeconds = 2;

// Standard error points at /dev/null while it lives. The sound libraries below SDL (ALSA,
// PulseAudio) write their own diagnostics there while a device is looked for: a dozen lines
// on a machine without a sound card, where the game says so itself in one line.
class SilencedStandardError {
public:
    SilencedStandardError() {
        // Text buffered so far still belongs on the real standard error, so it goes out before the
        // switch.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // If any step fails, standard error is put back as it was. The extra descriptor can be
        // closed afterwards, since dup2 made its own copy.
        if (saved_ < 0 || null < 0 || dup2(null, STDERR_FILENO) < 0) restore();
        if (null >= 0) close(null);
    }
    ~SilencedStandardError() { restore(); }
    SilencedStandardError(const SilencedStandardError&) = delete;
    SilencedStandardError& operator=(const SilencedStandardError&) = delete;

private:
    void restore() {
        // Makes a second call harmless: after a failed constructor the destructor calls this
        // again.
        if (saved_ < 0) return;
        // Sends what was buffered meanwhile to /dev/null before the real stream returns.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
};

bool openMixer() {
    // Lives until the function returns, so the caller's own warning is written with standard error
    // restored.
    const SilencedStandardError quiet;
    return Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
}

// Maps 0 to 1 onto the mixer's integer range, where the maximum is 128: 0.5 gives 64. A volume of
// 0.8 with scale 2 is 1.6, clamped to 1 and so 128.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

MixerAudioBackend::MixerAudioBackend() {
    // Opening the mixer starts SDL's audio subsystem, and only that one.
    if (!openMixer()) {
        PlatformLog::Warning(std::string("No audio device (") + SDL_GetError() +
                             "); the game runs without sound");
        return;
    }
    open_ = true;
    // Sized by what the mixer really allocated, so an index here is a mixer channel number.
    channels_.resize(Mix_AllocateChannels(kInitialChannels));
}

MixerAudioBackend::~MixerAudioBackend() {
    // The decoders use the members and may still start sounds, so they are joined before the
    // channels are halted, the chunks freed and the mixer closed.
    FinishDecoding();
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (const Chunk& c : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
}

int MixerAudioBackend::soundingChannels() const {
    return open_ ? Mix_Playing(-1) : 0;
}

void MixerAudioBackend::Play(SourceId source, std::string_view, const std::shared_ptr<const AudioClip>& clip,
                             bool loop, float volume) {
    if (!open_) return;
    const std::lock_guard lock(mutex_);
    // Halts just the source's own clip; its one-shots play on.
    for (size_t ch = 0; ch < channels_.size(); ++ch)
        if (channels_[ch].source == source && !channels_[ch].oneShot) Mix_HaltChannel(static_cast<int>(ch));
    // The newest clip wins, so a source has at most one start waiting.
    std::erase_if(waiting_, [&](const Waiting& w) { return w.source == source; });
    const int loops = loop ? -1 : 0;
    // Starts right away when the clip is decoded already, is shorter than 2 seconds or no thread
    // can be had.
    if (Mix_Chunk* chunk = decoded(clip);
        chunk || clip->length() < kDecodeAsideSeconds || !kThreadsAvailable) {
        start(source, chunk ? chunk : chunkFor(clip), *clip, loops, false, volume, 1);
        return;
    }
    waiting_.push_back({source, clip, loops, volume});
    // The thread already decoding this clip will serve the new entry too. It leaves decoding_ and
    // goes through waiting_ under one lock, so no entry slips between the two.
    if (std::find(decoding_.begin(), decoding_.end(), clip) != decoding_.end()) return;
    decoding_.push_back(clip);
    // The captured shared pointer keeps the clip's bytes alive while they are decoded.
    decoders_.emplace_back([this, clip] {
        // Done before taking the lock, so other calls need not wait for a long decoding.
        Mix_Chunk* chunk = decode(*clip);
        const std::lock_guard lock(mutex_);
        std::erase(decoding_, clip);
        if (!chunk) {
            // Drops the waiting starts, which would otherwise have nothing left to start them.
            std::erase_if(waiting_, [&](const Waiting& w) { return w.clip == clip; });
            PlatformLog::Error("cannot decode sound " + clip->name() + ": " + SDL_GetError());
            return;
        }
        chunks_.push_back({clip, chunk});
        // By now waiting_ reflects any Stop, Play or SetVolume made in the meantime. If no entry
        // is left, the chunk simply stays cached for the next Play.
        for (const Waiting& w : waiting_)
            if (w.clip == clip) start(w.source, chunk, *clip, w.loops, false, w.volume, 1);
        std::erase_if(waiting_, [&](const Waiting& w) { return w.clip == clip; });
    });
}

void MixerAudioBackend::PlayOneShot(SourceId source, std::string_view,
                                    const std::shared_ptr<const AudioClip>& clip, float volume,
                                    float volumeScale) {
    if (!open_) return;
    const std::lock_guard lock(mutex_);
    // Decodes on the calling thread whatever the clip's length, and throws when that fails.
    start(source, chunkFor(clip), *clip, 0, true, volume, volumeScale);
}

void MixerAudioBackend::FinishDecoding() {
    std::vector<std::thread> decoders;
    {
        // The threads need mutex_ to finish, so they are taken out under the lock but joined
        // without it; joining while holding it would deadlock.
        const std::lock_guard lock(mutex_);
        decoders.swap(decoders_);
    }
    for (std::thread& t : decoders) t.join();
}

// The caller holds mutex_, as channels_ is read and changed here.
void MixerAudioBackend::start(SourceId source, Mix_Chunk* chunk, const AudioClip& clip, int loops,
                              bool oneShot, float volume, float volumeScale) {
    const int ch = freeChannel();
    if (ch < 0) return;  // every channel busy: the sound is dropped, as a device would
    channels_[ch] = {source, oneShot, volumeScale};
    // The volume goes on before the channel starts, so no sample plays at the old one.
    Mix_Volume(ch, mixerVolume(volume * volumeScale));
    if (Mix_PlayChannel(ch, chunk, loops) < 0)
        PlatformLog::Error(std::string("Cannot play sound ") + clip.name() + ": " + SDL_GetError());
}

// Asks the mixer rather than channels_, whose records remain after a sound has ended. If all 16
// channels are busy it allocates 32 and returns 16, the first new one. Returns -1 at the limit or
// when the mixer grants no more.
int MixerAudioBackend::freeChannel() {
    for (size_t ch = 0; ch < channels_.size(); ++ch)
        if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    if (channels_.size() >= kMaximumChannels) return -1;
    const size_t first = channels_.size();
    channels_.resize(Mix_AllocateChannels(static_cast<int>(first * 2)));
    return channels_.size() > first ? static_cast<int>(first) : -1;
}

Mix_Chunk* MixerAudioBackend::decoded(const std::shared_ptr<const AudioClip>& clip) const {
    // An expired reference locks to null and so matches no live clip, even one allocated at the
    // same address as the old.
    for (const Chunk& c : chunks_)
        if (c.clip.lock() == clip) return c.chunk;
    return nullptr;
}

Mix_Chunk* MixerAudioBackend::decode(const AudioClip& clip) {
    const auto& bytes = clip.fileBytes();
    // The final 1 makes the mixer close the stream. The chunk holds its own converted samples, so
    // it can outlive the clip's bytes.
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
}

Mix_Chunk* MixerAudioBackend::chunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (Mix_Chunk* chunk = decoded(clip)) return chunk;
    // Unused chunks are freed only here, just before another is decoded, so those of vanished
    // clips may linger until then.
    dropUnusedChunks();
    Mix_Chunk* chunk = decode(*clip);
    if (!chunk) throw std::runtime_error("cannot decode sound " + clip->name() + ": " + SDL_GetError());
    chunks_.push_back({clip, chunk});
    return chunk;
}

void MixerAudioBackend::dropUnusedChunks() {
    std::erase_if(chunks_, [](const Chunk& c) {
        // A vanished clip is not enough: its chunk may still be sounding on a channel, and then it
        // is kept for a later pass.
        if (!c.clip.expired()) return false;
        // Passing -1 asks for the number of channels without changing it.
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == c.chunk) return false;
        Mix_FreeChunk(c.chunk);
        return true;
    });
}

void MixerAudioBackend::Stop(SourceId source) {
    if (!open_) return;
    const std::lock_guard lock(mutex_);
    // Without this a clip still being decoded would start after the stop.
    std::erase_if(waiting_, [&](const Waiting& w) { return w.source == source; });
    for (size_t ch = 0; ch < channels_.size(); ++ch)
        if (channels_[ch].source == source) Mix_HaltChannel(static_cast<int>(ch));
}

void MixerAudioBackend::SetVolume(SourceId source, float volume) {
    if (!open_) return;
    const std::lock_guard lock(mutex_);
    // A waiting clip then starts at the new volume.
    for (Waiting& w : waiting_)
        if (w.source == source) w.volume = volume;
    // Each channel keeps its own scale, so a one-shot at 0.5 stays half as loud as the source's
    // clip.
    for (size_t ch = 0; ch < channels_.size(); ++ch)
        if (channels_[ch].source == source)
            Mix_Volume(static_cast<int>(ch), mixerVolume(volume * channels_[ch].volumeScale));
}

void MixerAudioBackend::SetMuted(bool muted) {
    // The master volume is separate from the channel volumes, so those set while muted take effect
    // on unmuting.
    if (open_) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}
