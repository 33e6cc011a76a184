#include "platform/ui/UILabel.h"

#include "platform/ui/UICanvas.h"

void UILabel::Draw(UICanvas& canvas, const UIBasis& basis) const {
    if (text.empty() || fontSize <= 0) return;
    canvas.DrawText(text, fontSize, basis, localRect(), alignment, drawColor());
}
