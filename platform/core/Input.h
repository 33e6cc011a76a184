#pragma once
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

// Escape is also the hardware back key. BackTab is Shift+Tab; FullScreen is F11 (and Alt+Enter).
enum class KeyCode {
    LeftArrow,
    RightArrow,
    Escape,
    UpArrow,
    DownArrow,
    Tab,
    BackTab,
    Enter,
    Space,
    FullScreen
};

// A game controller's buttons that the game answers. A controller is a keyboard of a few
// keys: its d-pad gives the arrows and "A" gives Enter, so the menus' focus and the flight
// take it as they take the keys; its Back button is the back key.
enum class PadButton { A, Back, Left, Right, Up, Down };
KeyCode KeyOfPadButton(PadButton button);

// The keys' names in scripts and replays: left, right, back, up, down, tab, shift+tab, enter,
// space, f11.
const char* KeyName(KeyCode key);
std::optional<KeyCode> KeyFromName(std::string_view name);
// The pad buttons' names in scripts: a, back, left, right, up, down.
std::optional<PadButton> PadButtonFromName(std::string_view name);

// What the backend fed in since the last frame becomes the next frame's input. A tap is a
// press of the pointer; a drag is where a pointer pressed down moved to while held, the
// frame's last place (layout units, perhaps beyond the layout area).
struct InputState {
    std::set<KeyCode> pendingKeys, frameKeys;
    std::vector<Vector2> pendingTaps, frameTaps;
    std::optional<Vector2> pendingDrag, frameDrag;

    void pressKey(KeyCode key) { pendingKeys.insert(key); }
    void pressPad(PadButton button) { pressKey(KeyOfPadButton(button)); }
    void tap(Vector2 layoutPoint) { pendingTaps.push_back(layoutPoint); }
    void drag(Vector2 layoutPoint) { pendingDrag = layoutPoint; }
    void beginFrame() {
        frameKeys = std::move(pendingKeys);
        pendingKeys.clear();
        frameTaps = std::move(pendingTaps);
        pendingTaps.clear();
        frameDrag = std::exchange(pendingDrag, std::nullopt);
    }
};

class Input {
public:
    // True in the frame after the key went down.
    static bool GetKeyDown(KeyCode key);
};
