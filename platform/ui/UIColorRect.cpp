#include "platform/ui/UIColorRect.h"

#include <algorithm>

#include "platform/ui/UICanvas.h"
#include "platform/ui/UIViewport.h"

void UIColorRect::Draw(UICanvas& canvas, const UIBasis& basis) const {
    Fill(canvas, basis, drawColor());
}

void UIColorRect::Fill(UICanvas& canvas, const UIBasis& basis, Color color) const {
    if (!fillsWindow) {
        canvas.FillQuad(basis.Map(localRect()), color);
        return;
    }
    // Each edge that reaches the layout's edge goes on to the window's, so a backdrop
    // sliding in still comes from where it did.
    UIRect r = basis.Map(localRect()).bounds();
    const UIRect layout = UIViewport::layoutRect(), window = canvas.visibleRect();
    constexpr float kSlack = 0.5f;
    if (r.xMin <= layout.xMin + kSlack) r.xMin = std::min(r.xMin, window.xMin);
    if (r.yMin <= layout.yMin + kSlack) r.yMin = std::min(r.yMin, window.yMin);
    if (r.xMax >= layout.xMax - kSlack) r.xMax = std::max(r.xMax, window.xMax);
    if (r.yMax >= layout.yMax - kSlack) r.yMax = std::max(r.yMax, window.yMax);
    canvas.FillQuad(UIBasis{}.Map(r), color);
}
