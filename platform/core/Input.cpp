/*
 * Answers key queries from the current frame's input and translates between keys, pad buttons and
 * their script names. A pad press is turned into a key before it is stored, so queries deal with
 * keys alone.
 */
#include "platform/core/Input.h"

#include <utility>

#include "platform/core/Engine.h"

bool Input::GetKeyDown(KeyCode key) {
    // Asking does not use the press up: all callers in the same frame get the same answer, until
    // beginFrame replaces the set.
    return Engine::current().input().frameKeys.contains(key);
}

KeyCode KeyOfPadButton(PadButton button) {
    switch (button) {
        case PadButton::A:
            return KeyCode::Enter;
        case PadButton::Back:
            return KeyCode::Escape;
        case PadButton::Left:
            return KeyCode::LeftArrow;
        case PadButton::Right:
            return KeyCode::RightArrow;
        case PadButton::Up:
            return KeyCode::UpArrow;
        case PadButton::Down:
            return KeyCode::DownArrow;
    }
    // Reached only by a value outside the enum, as the switch covers its members.
    return KeyCode::Escape;
}

namespace {
// Read in both directions, so a new key needs an entry here; without one KeyName gives "?", which
// KeyFromName does not accept.
constexpr std::pair<KeyCode, const char*> kKeyNames[] = {
    {KeyCode::LeftArrow, "left"},    {KeyCode::RightArrow, "right"}, {KeyCode::Escape, "back"},
    {KeyCode::UpArrow, "up"},        {KeyCode::DownArrow, "down"},   {KeyCode::Tab, "tab"},
    {KeyCode::BackTab, "shift+tab"}, {KeyCode::Enter, "enter"},      {KeyCode::Space, "space"},
    {KeyCode::FullScreen, "f11"}};
constexpr std::pair<PadButton, const char*> kPadNames[] = {
    {PadButton::A, "a"},         {PadButton::Back, "back"}, {PadButton::Left, "left"},
    {PadButton::Right, "right"}, {PadButton::Up, "up"},     {PadButton::Down, "down"}};
}  // namespace

const char* KeyName(KeyCode key) {
    for (const auto& [k, name] : kKeyNames)
        if (k == key) return name;
    return "?";
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
    for (const auto& [key, n] : kKeyNames)
        if (name == n) return key;
    return std::nullopt;
}

std::optional<PadButton> PadButtonFromName(std::string_view name) {
    for (const auto& [button, n] : kPadNames)
        if (name == n) return button;
    return std::nullopt;
}
