/*
 * Adds up game time and, each time a frame's length is full, writes the next frame's name to the
 * UISprite on the same object. The frame list is filled whenever it is empty and both a sprite and
 * a prefix are there, so either may come first.
 */
#include "platform/ui/UISpriteAnimation.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UISprite.h"

UISprite* UISpriteAnimation::sprite() const {
    return GetComponent<UISprite>();
}

void UISpriteAnimation::setNamePrefix(std::string prefix) {
    prefix_ = std::move(prefix);
    // Must come before LoadFrames(), which fills only an empty list.
    frames_.clear();
    LoadFrames();
    index_ = 0;
    elapsed_ = 0;
}

void UISpriteAnimation::LoadFrames() {
    if (const UISprite* target = sprite(); target && frames_.empty() && !prefix_.empty())
        frames_ = target->atlas().NamesWithPrefix(prefix_);
}

void UISpriteAnimation::ResetToBeginning() {
    playing_ = true;
    elapsed_ = 0;
    if (!frames_.empty()) Show(0);
}

// Needs an index inside `frames_`, so callers check first that the list is not empty.
void UISpriteAnimation::Show(int index) {
    index_ = index;
    if (UISprite* target = sprite()) target->spriteName = frames_[static_cast<size_t>(index)];
}

void UISpriteAnimation::Update() {
    LoadFrames();  // the sprite may have come after the prefix
    if (!playing_ || frames_.empty() || framesPerSecond <= 0) return;
    elapsed_ += Engine::current().time().deltaTime;
    const double frameLength = 1.0 / framesPerSecond;
    const int last = static_cast<int>(frames_.size()) - 1;
    // A tolerance against the rounding of summed frame times, so 20 frames of 1/60 s
    // make one frame at 3 a second.
    while (elapsed_ + 1e-9 >= frameLength) {
        // Subtracting keeps the remainder: at 10 frames a second, a step of 0.25 s moves two
        // frames on and leaves 0.05 s.
        elapsed_ -= frameLength;
        if (index_ < last) {
            Show(index_ + 1);
        } else if (loop) {
            Show(0);
        } else {
            // Reached only after the last frame has had its full length.
            playing_ = false;
            elapsed_ = 0;
            return;
        }
    }
}
