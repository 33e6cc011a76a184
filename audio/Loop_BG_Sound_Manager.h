#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

// Plays the looping background music. It lives on the persistent object
// "LoopBGSoundManager", so the music started in the menu goes on in the game. An index
// beyond the end of a list is an out-of-range error (std::out_of_range) and plays nothing.
class Loop_BG_Sound_Manager : public Component {
public:
    enum PLAY_LIST : std::int32_t {
        BG_SOUND = 0,
        IN_GAME_BG = 1,
    };

    std::vector<Ref<AudioSource>> sourceList;                // the entry at BG_SOURCE plays
    std::vector<std::shared_ptr<const AudioClip>> clipList;  // by PLAY_LIST
    bool isLoopSpundPlay = false;                            // the master switch; the template turns it on
    std::int32_t BG_SOURCE = 0;
    Ref<Component> gameManager;

    void Awake() override;
    // Starts the clip looping from its beginning, also when it already plays; silent while
    // the master switch or the music switch is off, and for values above IN_GAME_BG.
    void PlayAudio(PLAY_LIST soundId);
    void StopAudio();
    // Every source of the list: the game's volume for the music now (ducked, faded), played
    // at that share of the player's music volume (Settings::iMusicVolume).
    void SetVolume(float fVolume);
    // Brings what plays to a new music volume of the player's.
    void ApplyPlayerVolume();

private:
    AudioSource& musicSource() const;
    float playedVolume() const;

    float fVolume_ = 1;
};
