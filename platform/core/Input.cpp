/*
 * Turns one frame's input into JSON and back, and answers whether a key went down. Writing finds a
 * key's name by its value and reading finds the value by its name in the same table, so what one
 * writes the other can read. The reading helpers check each value's kind and range and throw a
 * JsonError that names the member at fault.
 */
#include "platform/core/Input.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/system/DecimalText.h"

// Asks about the running engine's current frame; asking does not use the key up, so several
// callers can see the same press.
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
    // Reached only by a value outside the enumerators, which then counts as the back key.
    return KeyCode::Escape;
}

namespace {
// Serves both directions of lookup. A key without a row here would be written as "?", which
// KeyFromName does not know, so a new KeyCode needs its row.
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

// The match is exact, case included: "left" gives LeftArrow, "Left" gives nothing.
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

// The base is initialised before the members, so it builds its text from the strings while they
// are still whole; only then are they moved away.
InputState::JsonError::JsonError(std::string member, std::string problem)
    : std::invalid_argument("\"" + member + "\" " + problem),
      member_(std::move(member)),
      problem_(std::move(problem)) {}

namespace {
using nlohmann::json;

json pointJson(Vector2 point) {
    return {point.x, point.y};
}

// The member must be present, since indexing a const object with a missing key is undefined;
// callers test contains first.
const json& listIn(const json& object, const char* member) {
    const json& list = object[member];
    if (!list.is_array()) throw InputState::JsonError(member, "must be a list");
    return list;
}

float coordinate(const json& value, const char* member) {
    constexpr double kMax = InputState::kMaxCoordinate;
    // The range is tested as a double, before narrowing: 1000000.01 is refused, though as a float
    // it would round to 1000000. The negated form also refuses NaN, for which both comparisons are
    // false.
    if (!value.is_number() || !(value.get<double>() >= -kMax && value.get<double>() <= kMax))
        throw InputState::JsonError(member, "must be a number from " + DecimalText::General(-kMax, 15) +
                                                " to " + DecimalText::General(kMax, 15));
    return value.get<float>();
}

Vector2 pointFromJson(const json& point, const char* member) {
    if (!point.is_array() || point.size() != 2) throw InputState::JsonError(member, "must be an [x, y] pair");
    return {coordinate(point[0], member), coordinate(point[1], member)};
}
}  // namespace

// Keys come out in the order of the enum, since they sit in a set, and taps in the order they
// arrived. Empty input gives an empty object, not null.
json InputState::ToJson() const {
    json out = json::object();
    if (!keys.empty()) {
        auto& names = out["keys"] = json::array();
        for (KeyCode key : keys) names.push_back(KeyName(key));
    }
    if (!taps.empty()) {
        auto& points = out["taps"] = json::array();
        for (Vector2 tap : taps) points.push_back(pointJson(tap));
    }
    if (drag) out["drag"] = pointJson(*drag);
    return out;
}

// The result is filled locally and the first bad member throws, so no caller gets half an input.
// Repeated key names merge into one; repeated taps are kept.
InputState InputState::FromJson(const json& object) {
    InputState input;
    if (object.contains("keys"))
        for (const json& name : listIn(object, "keys")) {
            if (!name.is_string()) throw JsonError("keys", "must be a text");
            const auto key = KeyFromName(name.get_ref<const std::string&>());
            if (!key) throw JsonError("keys", "holds the unknown key " + name.dump());
            input.keys.insert(*key);
        }
    if (object.contains("taps"))
        for (const json& tap : listIn(object, "taps")) input.taps.push_back(pointFromJson(tap, "taps"));
    if (object.contains("drag")) input.drag = pointFromJson(object["drag"], "drag");
    return input;
}
