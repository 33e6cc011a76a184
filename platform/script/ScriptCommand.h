#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdFormat.h"
#include "platform/core/Input.h"

// One line of a play script, parsed. Words are separated by blanks; a word in double quotes
// may hold blanks ("Banner ad"); `#` outside quotes starts a comment.
//
//   frames N                      advance N frames
//   seconds S                     advance the frames that make S seconds
//   tap NAME                      tap the centre of the active object NAME in the next frame
//   key KEY                       that key goes down in the next frame: left, right, up,
//                                 down, back, tab, shift+tab, enter, space, f11
//   pad a|back|left|right|up|down that controller button goes down in the next frame
//   ads banner|interstitial|rewarded fill|fail    the outcome of that format's next loads
//   ads reward earn|close         how the showing rewarded video ends
//   ads close                     close the showing full-screen ad
//   dialog LABEL                  tap the alert dialog's button LABEL
//   dump [NAME ...]               print the state as one line of JSON
struct ScriptCommand {
    enum class Kind { Frames, Seconds, Tap, Key, Pad, AdOutcome, AdReward, AdClose, Dialog, Dump };

    Kind kind = Kind::Frames;
    long frames = 0;                     // Frames
    double seconds = 0;                  // Seconds
    std::string name;                    // Tap: the object; Dialog: the button label
    KeyCode key = KeyCode::Escape;       // Key
    PadButton pad = PadButton::A;        // Pad
    AdFormat format = AdFormat::Banner;  // AdOutcome
    bool yes = false;                    // AdOutcome: fill; AdReward: earn
    std::vector<std::string> names;      // Dump: the objects to show, all when empty
    std::string line;                    // the line it was read from

    // Commands that change the world around the player (the ads' outcomes, a dialog's
    // answer) rather than give the player's input: a replay must note them to repeat a run.
    bool actsOnEnvironment() const {
        return kind == Kind::AdOutcome || kind == Kind::AdReward || kind == Kind::AdClose ||
               kind == Kind::Dialog;
    }

    // Nothing for a blank or comment line. Throws ScriptError with a message that names the
    // fault ("unknown command 'jump'").
    static std::optional<ScriptCommand> Parse(std::string_view line);
};
