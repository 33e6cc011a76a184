#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

class UISprite;

// Flips the UISprite on its object through frames: the sprites of its atlas whose names
// begin with the prefix, in sorted name order, `framesPerSecond` of them a second of game
// time. A looping animation starts over after the last frame; one that does not loop
// stops there. Switched off, it leaves the sprite on its current frame.
class UISpriteAnimation final : public Component {
public:
    int framesPerSecond = 30;
    bool loop = true;

    const std::string& namePrefix() const { return prefix_; }
    // Takes the frames of the new prefix, from the first; the sprite keeps its name until
    // the next frame is due.
    void setNamePrefix(std::string prefix);
    const std::vector<std::string>& frames() const { return frames_; }

    bool isPlaying() const { return playing_; }
    void Play() { playing_ = true; }
    // Back to the first frame (shown at once) and playing.
    void ResetToBeginning();

    void Update() override;

private:
    UISprite* sprite() const;
    void LoadFrames();
    void Show(int index);

    std::string prefix_;
    std::vector<std::string> frames_;
    int index_ = 0;
    double elapsed_ = 0;
    bool playing_ = true;
};
