/*
 * Converts colour codes to colours and puts atlas icons on widgets. Both sprite setters call
 * showIcon first and scale only when it reports that a name was set. That order matters for the
 * height variant, which divides by the height the sprite has once it is at native size.
 */
#include "util/UtilSprite.h"

#include <stdexcept>

#include "platform/core/Transform.h"
#include "platform/ui/UISprite.h"

namespace {
// Sets iconName on the sprite at its native size; false (nothing done) for no name.
bool showIcon(UISprite& sprite, const std::optional<std::string>& iconName) {
    if (!iconName || iconName->empty()) return false;
    sprite.spriteName = *iconName;
    sprite.MakePixelPerfect();
    return true;
}
}  // namespace

Vector3 Util::UpdateVector3(Vector3, float x, float y, float z) {
    return {x, y, z};
}

Color Util::GetColorByCode(const std::optional<std::string>& colorCode) {
    if (!colorCode || colorCode->empty()) return Color{1, 1, 1, 1};
    const std::string& code = *colorCode;
    // Checked before any digit is read, since digit indexes the text without a bounds check, up to
    // position 5.
    if (code.size() < 6)
        throw std::out_of_range("colour code \"" + code + "\" is shorter than six hexadecimal digits");
    const auto digit = [&](std::size_t at) {
        const char c = code[at];
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument("colour code \"" + code + "\" is not hexadecimal at position " +
                                    std::to_string(at));
    };
    const auto channel = [&](std::size_t at) {
        // Two digits give 0 to 255, mapped onto 0 to 1: "80" is 8 * 16 + 0 = 128, about 0.502.
        return static_cast<float>(digit(at) * 16 + digit(at + 1)) / 255.0f;
    };
    return Color{channel(0), channel(2), channel(4), 1.0f};
}

void Util::SetSpriteWithScale(UISprite& sprite, const std::optional<std::string>& iconName, float scale) {
    // showIcon runs before the scale is tested, so a scale of 0 still changes the sprite and keeps
    // the old local scale.
    if (!showIcon(sprite, iconName) || scale == 0) return;
    Transform& transform = sprite.transform();
    transform.setLocalScale({scale, scale, transform.localScale().z});
}

void Util::SetSpriteWithHeight(UISprite& sprite, const std::optional<std::string>& iconName,
                               std::int32_t height) {
    if (!showIcon(sprite, iconName) || height == 0) return;
    // Both operands become float first, as integer division would truncate: 48 over a native 32
    // gives 1.5, not 1.
    const float factor = static_cast<float>(height) / static_cast<float>(sprite.height);
    sprite.transform().setLocalScale({factor, factor, factor});
}
