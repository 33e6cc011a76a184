#include "platform/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UICanvas.h"

void UISlider::setValue(float value) {
    value_ = std::isnan(value) ? 0 : std::clamp(value, 0.f, 1.f);
}

void UISlider::Draw(UICanvas& canvas, const UIBasis& basis) const {
    const UIRect track = localRect();
    canvas.FillQuad(basis.Map(track), drawColor());
    if (value_ <= 0) return;
    UIRect fill = track;
    fill.xMax = track.xMin + (track.xMax - track.xMin) * value_;
    canvas.FillQuad(basis.Map(fill), {fillColor.r, fillColor.g, fillColor.b, fillColor.a * alpha});
}
