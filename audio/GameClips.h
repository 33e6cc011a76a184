#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

// The game's own sounds, generated at build time into the sound folder, by name.
class GameClips {
public:
    static constexpr const char* kButtonTap = "button_tap";
    static constexpr const char* kCorrect = "correct";
    static constexpr const char* kIncorrect = "incorrect";
    static constexpr const char* kPinDrop = "pin_drop";
    static constexpr const char* kNewBest = "new_best";
    static constexpr const char* kMusic = "music_loop";

    // The effects in the order of SoundManager::PLAY_LIST.
    static std::vector<std::shared_ptr<const AudioClip>> Effects();
    // The music player's list, in the order of Loop_BG_Sound_Manager::PLAY_LIST: the one
    // track serves the menu and the game alike.
    static std::vector<std::shared_ptr<const AudioClip>> Music();
};
