#include "platform/core/Input.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/system/QuotedText.h"

bool Input::GetKeyDown(KeyCode key) {
    return Engine::current().frameInput().keys.contains(key);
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
    return KeyCode::Escape;
}

namespace {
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

namespace {
nlohmann::json pointJson(Vector2 point) {
    return {point.x, point.y};
}

Vector2 pointFromJson(const nlohmann::json& point) {
    return {point.at(0).get<float>(), point.at(1).get<float>()};
}
}  // namespace

nlohmann::json InputState::ToJson() const {
    nlohmann::json out = nlohmann::json::object();
    if (!keys.empty()) {
        auto& names = out["keys"] = nlohmann::json::array();
        for (KeyCode key : keys) names.push_back(KeyName(key));
    }
    if (!taps.empty()) {
        auto& points = out["taps"] = nlohmann::json::array();
        for (Vector2 tap : taps) points.push_back(pointJson(tap));
    }
    if (drag) out["drag"] = pointJson(*drag);
    return out;
}

InputState InputState::FromJson(const nlohmann::json& object) {
    InputState input;
    if (object.contains("keys"))
        for (const nlohmann::json& name : object["keys"]) {
            const auto text = name.get<std::string>();
            const auto key = KeyFromName(text);
            if (!key) throw std::invalid_argument("an unknown key " + QuotedText::Quote(text));
            input.keys.insert(*key);
        }
    if (object.contains("taps"))
        for (const nlohmann::json& tap : object["taps"]) input.taps.push_back(pointFromJson(tap));
    if (object.contains("drag")) input.drag = pointFromJson(object["drag"]);
    return input;
}
