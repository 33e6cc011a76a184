#pragma once
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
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

// One frame's input: a tap is a press of the pointer; a drag is where a pointer pressed
// down moved to while held, the frame's last place (layout units, perhaps beyond the layout
// area). The services, the replays and the UI take it whole; a new kind of input is a member
// here, a call of InputSink that feeds it, and a member of its JSON.
struct InputState {
    // Taps and drags are in layout units: a coordinate beyond this is no input.
    static constexpr double kMaxCoordinate = 1e6;

    // A member of the JSON that cannot be read: member() names it, problem() says why
    // ("holds the unknown key \"jump\""), and what() says both.
    class JsonError : public std::invalid_argument {
    public:
        JsonError(std::string member, std::string problem);
        const std::string& member() const { return member_; }
        const std::string& problem() const { return problem_; }

    private:
        std::string member_, problem_;
    };

    std::set<KeyCode> keys;
    std::vector<Vector2> taps;
    std::optional<Vector2> drag;

    bool empty() const { return keys.empty() && taps.empty() && !drag; }
    // The input as members of a JSON object, only those it holds: {"keys":["left"],
    // "taps":[[x,y]],"drag":[x,y]}. A replay's frame line carries them among its own
    // members, so "f", "mono", "wall", "pause", "act", "digest" and "end" are taken.
    nlohmann::json ToJson() const;
    // The input held in such an object, whatever else it holds; a member of the wrong kind
    // or out of range is a JsonError.
    static InputState FromJson(const nlohmann::json& object);
};

// What the window, the headless stepper, the script commands and the bot feed: the input
// that arrived since the last frame, which becomes the next frame's (Take).
class InputSink {
public:
    void pressKey(KeyCode key) { arrived_.keys.insert(key); }
    void pressPad(PadButton button) { pressKey(KeyOfPadButton(button)); }
    void tap(Vector2 layoutPoint) { arrived_.taps.push_back(layoutPoint); }
    void drag(Vector2 layoutPoint) { arrived_.drag = layoutPoint; }
    InputState Take() { return std::exchange(arrived_, {}); }

private:
    InputState arrived_;
};

class Input {
public:
    // True in the frame after the key went down.
    static bool GetKeyDown(KeyCode key);
};
