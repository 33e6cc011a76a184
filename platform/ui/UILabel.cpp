/*
 * Draws a label's text, laying the outline's copies down first so that the letters cover their
 * middles.
 */
#include "platform/ui/UILabel.h"

#include "platform/ui/UICanvas.h"

void UILabel::Draw(UICanvas& canvas, const UIBasis& basis) const {
    if (text.empty() || fontSize <= 0) return;
    const Color fill = drawColor();
    if (outlineWidth > 0) {
        // The text again under itself, moved round it in eight directions.
        Color edge = outlineColor;
        // With a fill alpha of 0.5, an outline alpha of 0.8 is drawn at 0.4.
        edge.a *= fill.a;
        // About 1/√2, which keeps the diagonal copies as far out as the straight ones.
        constexpr float kDiagonal = 0.7071f;
        const Vector2 offsets[] = {{1, 0},
                                   {-1, 0},
                                   {0, 1},
                                   {0, -1},
                                   {kDiagonal, kDiagonal},
                                   {-kDiagonal, kDiagonal},
                                   {kDiagonal, -kDiagonal},
                                   {-kDiagonal, -kDiagonal}};
        for (const Vector2 d : offsets) {
            UIBasis moved = basis;
            // Mapped through the basis, the offset turns and scales with the label.
            moved.origin = basis.Map(d.x * outlineWidth, d.y * outlineWidth);
            canvas.DrawText(text, fontSize, moved, localRect(), alignment, edge);
        }
    }
    canvas.DrawText(text, fontSize, basis, localRect(), alignment, fill);
}
