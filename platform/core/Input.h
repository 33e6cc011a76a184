#pragma once
#include <set>
#include <vector>

#include "platform/core/Math.h"

enum class KeyCode { LeftArrow, RightArrow, Escape };  // Escape is also the hardware back key

// What the backend fed in since the last frame becomes the next frame's input.
struct InputState {
    std::set<KeyCode> pendingKeys, frameKeys;
    std::vector<Vector2> pendingTaps, frameTaps;

    void pressKey(KeyCode key) { pendingKeys.insert(key); }
    void tap(Vector2 layoutPoint) { pendingTaps.push_back(layoutPoint); }
    void beginFrame() {
        frameKeys = std::move(pendingKeys);
        pendingKeys.clear();
        frameTaps = std::move(pendingTaps);
        pendingTaps.clear();
    }
};

class Input {
public:
    // True in the frame after the key went down.
    static bool GetKeyDown(KeyCode key);
};
