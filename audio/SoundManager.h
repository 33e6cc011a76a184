#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

// Plays the game's short sound effects, each once and over whatever already sounds, on the
// effect source. Every scene that makes sounds has one, wired into its users. An index
// beyond the end of a list is an out-of-range error (std::out_of_range) and plays nothing.
class SoundManager : public Component {
public:
    enum PLAY_LIST : std::int32_t {
        BOTTON_TAP_SOUND = 0,
        CORRECT_SOUND = 1,
        INCORRECT_SOUND = 2,
        PIN_DROP_SOUND = 3,
        NEW_BEST_SOUND = 4,  // a run passed the best score it began with
    };

    std::vector<Ref<AudioSource>> sourceList;                // the entry at ACTION_SOURCE plays
    std::vector<std::shared_ptr<const AudioClip>> clipList;  // 0 to 4: the effects; 9 on: the series
    std::int32_t ACTION_SOURCE = 0;
    std::int32_t index = 9;      // the next clip of PlayBamSeries
    Ref<Component> gameManager;  // the persistent game manager, for the destroy log line

    // One effect as a one-shot, while the sound effects are switched on; values outside
    // the list do nothing.
    void PlayAudio(PLAY_LIST soundId);
    // The next clip of the series from clip 9 on, as the source's own clip, once, whatever
    // the switch says. The index moves on even when the lookup fails.
    void PlayBamSeries();
    void StopAudio(PLAY_LIST soundId);
    // The effect source's volume, played at that share of the player's effects volume
    // (Settings::iSoundFXVolume), which each effect reads as it starts.
    void seVolue(float volue);

    void OnDestroy() override;

private:
    AudioSource& actionSource() const;
    // The source to the volume the effects play at now.
    void applyVolume(AudioSource& source) const;

    float volue_ = 1;
};
