/*
 * Scales the colour's alpha by how near the parent stands to its local origin: 300 units away with
 * a slideDistance of 400 leaves a quarter.
 */
#include "platform/ui/UIBackdrop.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/UICanvas.h"

void UIBackdrop::Draw(UICanvas& canvas, const UIBasis& basis) const {
    const GameObject* screen = gameObject().parent();
    const float away = screen ? screen->transform().localPosition().magnitude() : 0;
    const float shown = slideDistance > 0 ? 1 - std::clamp(away / slideDistance, 0.f, 1.f) : 1;
    Color c = drawColor();
    c.a *= shown;
    Fill(canvas, basis, c);
}
