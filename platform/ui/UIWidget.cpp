/*
 * Works out a widget's rectangle and colour from its fields at each call, so nothing cached can go
 * stale.
 */
#include "platform/ui/UIWidget.h"

UIRect UIWidget::localRect() const {
    // Pivot (0.5, 0) at 100 x 40 gives x -50 to 50, y 0 to 40.
    const float x = -pivot.x * static_cast<float>(width);
    const float y = -pivot.y * static_cast<float>(height);
    return {x, y, x + static_cast<float>(width), y + static_cast<float>(height)};
}

Color UIWidget::drawColor() const {
    return {color.r, color.g, color.b, color.a * alpha};
}

void UIWidget::Draw(UICanvas& /*canvas*/, const UIBasis& /*basis*/) const {}
