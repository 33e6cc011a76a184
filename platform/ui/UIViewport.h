#pragma once
#include "platform/core/Math.h"
#include "platform/ui/UIGeometry.h"

// How the fixed design resolution fits a window: scaled uniformly as large as it goes and
// centred, with bars on the two sides that are left over (letterboxing).
class UIViewport {
public:
    static constexpr int kLayoutWidth = 720;
    static constexpr int kLayoutHeight = 1280;

    UIViewport(int pixelWidth, int pixelHeight);

    float pixelsPerUnit() const { return scale_; }
    // The layout area in window pixels (y down).
    float left() const { return left_; }
    float top() const { return top_; }
    float width() const { return kLayoutWidth * scale_; }
    float height() const { return kLayoutHeight * scale_; }

    Vector2 ToPixels(Vector2 layout) const;
    Vector2 ToLayout(Vector2 pixels) const;
    // The whole layout area, in layout units.
    static UIRect layoutRect();

private:
    float scale_;
    float left_;
    float top_;
};
