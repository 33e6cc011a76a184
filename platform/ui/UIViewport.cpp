/*
 * Converts between layout units, centred with y up, and window pixels, from the top left with y
 * down.
 */
#include "platform/ui/UIViewport.h"

#include <algorithm>

// The smaller ratio wins, so both sides fit: 1440 x 1280 gives scale 1, left 360 and top 0. The
// offsets use scale_, which must stay declared before them.
UIViewport::UIViewport(int pixelWidth, int pixelHeight)
    : scale_(std::min(static_cast<float>(pixelWidth) / kLayoutWidth,
                      static_cast<float>(pixelHeight) / kLayoutHeight)),
      left_((pixelWidth - kLayoutWidth * scale_) * 0.5f),
      top_((pixelHeight - kLayoutHeight * scale_) * 0.5f) {}

Vector2 UIViewport::ToPixels(Vector2 layout) const {
    return {left_ + (layout.x + kLayoutWidth * 0.5f) * scale_,
            top_ + (kLayoutHeight * 0.5f - layout.y) * scale_};
}

Vector2 UIViewport::ToLayout(Vector2 pixels) const {
    // A window without area has scale 0, which must not be divided by.
    if (scale_ <= 0) return {};
    return {(pixels.x - left_) / scale_ - kLayoutWidth * 0.5f,
            kLayoutHeight * 0.5f - (pixels.y - top_) / scale_};
}

UIRect UIViewport::layoutRect() {
    return {-kLayoutWidth * 0.5f, -kLayoutHeight * 0.5f, kLayoutWidth * 0.5f, kLayoutHeight * 0.5f};
}
