/*
 * Passes a source's operations to the installed backend under the source's id and keeps its own
 * account of its clip. Play notes when the clip will end, and isPlaying compares that with the
 * clock instead of asking the backend, so the answer does not depend on one being installed.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"

namespace {
// Starts at 1, as 0 marks entries and channels without a source.
AudioBackend::SourceId g_nextId = 1;
}  // namespace

AudioSource::AudioSource() : id_(g_nextId++) {}

float AudioSource::CheckedVolume(float volume) {
    // Tested first because std::clamp would let NaN through: it compares false with both bounds.
    if (std::isnan(volume)) throw std::invalid_argument("an audio volume must be a number");
    return std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::setVolume(float volume) {
    volume_ = CheckedVolume(volume);
    if (AudioBackend* backend = AudioOutput::backend()) backend->SetVolume(id_, volume_);
}

void AudioSource::Play() {
    if (!clip) throw std::logic_error("the audio source on " + gameObject().name() + " has no clip to play");
    if (!isActiveAndEnabled()) return;
    playing_ = true;
    // Copied, so changing `loop` later does not alter what isPlaying says of the clip already
    // started.
    playingLoops_ = loop;
    playingUntil_ = Clock::current().monotonicSeconds() + clip->length();
    if (AudioBackend* backend = AudioOutput::backend())
        backend->Play(id_, gameObject().name(), clip, loop, volume_);
}

void AudioSource::Stop() {
    playing_ = false;
    if (AudioBackend* backend = AudioOutput::backend()) backend->Stop(id_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) throw std::invalid_argument("PlayOneShot on " + gameObject().name() + " was given no clip");
    // A disabled source ignores the call, but a missing clip has already thrown by then.
    if (!isActiveAndEnabled()) return;
    // Negative scales become 0, while scales above 1 are passed on. The playing state stays
    // untouched, since one-shots do not count for isPlaying.
    if (AudioBackend* backend = AudioOutput::backend())
        backend->PlayOneShot(id_, gameObject().name(), oneShot, volume_, std::max(0.0f, volumeScale));
}

bool AudioSource::isPlaying() const {
    return playing_ && (playingLoops_ || Clock::current().monotonicSeconds() < playingUntil_);
}

void AudioSource::OnDisable() {
    Stop();
}
