/*
 * Plays effects through one source: the play methods look up the source and clip first, bring the
 * source to the current volume, then start the sound, so a failed lookup leaves the source as it
 * was.
 */
#include "audio/SoundManager.h"

#include <string_view>

#include "platform/core/GameObject.h"
#include "storage/Settings.h"
#include "util/UtilCore.h"

AudioSource& SoundManager::actionSource() const {
    return *sourceList.at(static_cast<size_t>(ACTION_SOURCE));
}

void SoundManager::applyVolume(AudioSource& source) const {
    // With volue_ at 0.5 and the player's setting at half of kFullVolume, this gives 0.25.
    const float volume =
        volue_ * static_cast<float>(Settings::get().iSoundFXVolume()) / Settings::kFullVolume;
    if (source.volume() != volume) source.setVolume(volume);
}

void SoundManager::PlayAudio(PLAY_LIST soundId) {
    if (!Settings::get().isSoundFX()) return;
    if (soundId < BOTTON_TAP_SOUND || soundId > NEW_BEST_SOUND) return;
    AudioSource& source = actionSource();
    const auto& clip = clipList.at(static_cast<size_t>(soundId));
    applyVolume(source);
    source.PlayOneShot(clip);
}

void SoundManager::PlayBamSeries() {
    AudioSource& source = actionSource();
    const auto& clip = clipList.at(static_cast<size_t>(index++));
    applyVolume(source);
    source.clip = clip;
    source.loop = false;
    source.Play();
}

void SoundManager::StopAudio(PLAY_LIST) {}

void SoundManager::seVolue(float volue) {
    // Fetched before volue_ changes, so a missing source throws and leaves the old share in place.
    AudioSource& source = actionSource();
    volue_ = AudioSource::CheckedVolume(volue);
    applyVolume(source);
}

void SoundManager::OnDestroy() {
    Util::Log("SOUND MANAGER DESTRoY",
              gameManager ? std::string_view(gameManager->gameObject().name()) : std::string_view());
}
