/*
 * Loops a clip on the source at BG_SOURCE, at the game's level times the player's setting.
 * SetVolume stores only the game's level, and PlayAudio and ApplyPlayerVolume work the product out
 * afresh, so changing one factor keeps the other.
 */
#include "audio/Loop_BG_Sound_Manager.h"

#include "platform/core/GameObject.h"
#include "storage/Settings.h"

AudioSource& Loop_BG_Sound_Manager::musicSource() const {
    return *sourceList.at(static_cast<size_t>(BG_SOURCE));
}

// With fVolume_ at 0.5 and the player's setting at half of kFullVolume, this gives 0.25.
float Loop_BG_Sound_Manager::playedVolume() const {
    return fVolume_ * static_cast<float>(Settings::get().iMusicVolume()) / Settings::kFullVolume;
}

void Loop_BG_Sound_Manager::Awake() {
    GameObject::DontDestroyOnLoad(&gameObject());
}

void Loop_BG_Sound_Manager::PlayAudio(PLAY_LIST soundId) {
    if (!isLoopSpundPlay) return;
    if (soundId > IN_GAME_BG || !Settings::get().isMusicOn()) return;
    AudioSource& source = musicSource();
    // A negative soundId gets this far; cast to size_t it is huge, so at() throws.
    source.clip = clipList.at(static_cast<size_t>(soundId));
    source.loop = true;
    if (const float volume = playedVolume(); source.volume() != volume) source.setVolume(volume);
    source.Play();
}

void Loop_BG_Sound_Manager::StopAudio() {
    musicSource().Stop();
}

void Loop_BG_Sound_Manager::SetVolume(float fVolume) {
    fVolume_ = AudioSource::CheckedVolume(fVolume);
    ApplyPlayerVolume();
}

void Loop_BG_Sound_Manager::ApplyPlayerVolume() {
    const float volume = playedVolume();
    for (const Ref<AudioSource>& source : sourceList) source->setVolume(volume);
}
