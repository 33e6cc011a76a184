/*
 * Loads clips by name into lists that are indexed by position, so inserting or reordering an entry
 * changes which sound plays.
 */
#include "audio/GameClips.h"

std::vector<std::shared_ptr<const AudioClip>> GameClips::Effects() {
    return {AudioClip::LoadSound(kButtonTap), AudioClip::LoadSound(kCorrect),
            AudioClip::LoadSound(kIncorrect), AudioClip::LoadSound(kPinDrop), AudioClip::LoadSound(kNewBest)};
}

std::vector<std::shared_ptr<const AudioClip>> GameClips::Music() {
    const auto music = AudioClip::LoadSound(kMusic);
    return {music, music};
}
