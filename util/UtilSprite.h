#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Math.h"

class UISprite;

// Colours, vectors and sprites shown on widgets (part of Util, see util/UtilCore.h).
namespace Util {

Vector3 UpdateVector3(Vector3 v, float x, float y, float z);

// "RRGGBB" in hexadecimal (no "#" or "0x"; further characters ignored) as an opaque
// colour; absent or empty gives opaque white. A shorter code throws std::out_of_range, a
// code that is not hexadecimal std::invalid_argument.
Color GetColorByCode(const std::optional<std::string>& colorCode);

// Shows the sprite iconName on the widget at its native size (pixel-perfect), then, when
// scale is not 0, sets the local scale of the widget's object to (scale, scale, its z
// scale). An absent or empty name changes nothing; a name the widget's atlas does not
// hold throws std::invalid_argument.
void SetSpriteWithScale(UISprite& sprite, const std::optional<std::string>& iconName, float scale);
// As SetSpriteWithScale, but when height is not 0 the object is scaled uniformly by height
// over the widget's native height (never 0: atlas sprites are at least one unit tall).
void SetSpriteWithHeight(UISprite& sprite, const std::optional<std::string>& iconName, std::int32_t height);

}  // namespace Util
