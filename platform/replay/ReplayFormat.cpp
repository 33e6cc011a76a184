/*
 * Turns keys into the names that replay lines use and back; a new key needs both a case in KeyName
 * and a place in KeyFromName's list.
 */
#include "platform/replay/ReplayFormat.h"

namespace replay {

const char* KeyName(KeyCode key) {
    switch (key) {
        case KeyCode::LeftArrow:
            return "left";
        case KeyCode::RightArrow:
            return "right";
        case KeyCode::Escape:
            return "back";
    }
    return "?";
}

std::optional<KeyCode> KeyFromName(const std::string& name) {
    for (KeyCode key : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Escape})
        if (name == KeyName(key)) return key;
    return std::nullopt;
}

}  // namespace replay
