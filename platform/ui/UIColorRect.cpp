#include "platform/ui/UIColorRect.h"

#include "platform/ui/UICanvas.h"

void UIColorRect::Draw(UICanvas& canvas, const UIBasis& basis) const {
    canvas.FillQuad(basis.Map(localRect()), drawColor());
}
