/*
 * Covers the widget with tiles of one sprite, passing the canvas just the range that may be in
 * view. Draw() maps the screen's corners back into the widget's local units, takes the box round
 * them and derives the rows and columns from it. The tile arithmetic stays in local units and each
 * tile is mapped to layout space as it is drawn, so turned or scaled widgets need no case of their
 * own.
 */
#include "platform/ui/UITexture.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UIAtlas.h"
#include "platform/ui/UICanvas.h"

const UIAtlas& UITexture::atlas() const {
    return atlas_ ? *atlas_ : UIAtlas::Default();
}

void UITexture::Draw(UICanvas& canvas, const UIBasis& basis) const {
    if (spriteName.empty() || width <= 0 || height <= 0) return;
    const UIAtlas::Sprite* sprite = atlas().Find(spriteName);
    UIRect rect = localRect();
    if (!sprite) {
        // The canvas reports the unknown name.
        canvas.DrawSprite(atlas(), spriteName, basis.Map(rect), {0, 0, 1, 1}, drawColor());
        return;
    }
    const float tileW = static_cast<float>(tileWidth > 0 ? tileWidth : sprite->width);
    const float tileH = static_cast<float>(tileHeight > 0 ? tileHeight : sprite->height);
    // The tile sizes are divisors below.
    if (tileW <= 0 || tileH <= 0) return;

    // The screen's rectangle seen in local units bounds the tiles worth drawing.
    const UIRect visible = canvas.visibleRect();
    Vector2 corners[4];
    const Vector2 screen[4] = {{visible.xMin, visible.yMin},
                               {visible.xMax, visible.yMin},
                               {visible.xMax, visible.yMax},
                               {visible.xMin, visible.yMax}};
    for (int i = 0; i < 4; ++i)
        if (!basis.Unmap(screen[i], corners[i])) return;
    // For a turned widget this box is larger than the screen, so some tiles just out of view may
    // be drawn, but none in view is lost.
    const UIRect seen = UIQuad{corners[0], corners[1], corners[2], corners[3]}.bounds();
    if (fillsWindow) {
        // Grown by whole tiles to the left and below, so the pattern goes on unbroken.
        rect.xMin -= std::ceil(std::max(0.f, rect.xMin - seen.xMin) / tileW) * tileW;
        // With rect.yMin = -100, seen.yMin = -250 and tiles of 64, 150 / 64 rounds up to 3, and
        // the edge moves to -292, still on a tile border.
        rect.yMin -= std::ceil(std::max(0.f, rect.yMin - seen.yMin) / tileH) * tileH;
        rect.xMax = std::max(rect.xMax, seen.xMax);
        rect.yMax = std::max(rect.yMax, seen.yMax);
    }
    if (!seen.Overlaps(rect)) return;

    const int columns = static_cast<int>(std::ceil((rect.xMax - rect.xMin) / tileW));
    const int rows = static_cast<int>(std::ceil((rect.yMax - rect.yMin) / tileH));
    // The ranges include their first index and exclude their last. With rect.xMin = 0, tiles of
    // 100 and 250 to 480 in view, floor(2.5) = 2 and ceil(4.8) = 5 give columns 2, 3 and 4, if the
    // widget has that many.
    const int firstColumn = std::max(0, static_cast<int>(std::floor((seen.xMin - rect.xMin) / tileW)));
    const int lastColumn = std::min(columns, static_cast<int>(std::ceil((seen.xMax - rect.xMin) / tileW)));
    const int firstRow = std::max(0, static_cast<int>(std::floor((seen.yMin - rect.yMin) / tileH)));
    const int lastRow = std::min(rows, static_cast<int>(std::ceil((seen.yMax - rect.yMin) / tileH)));
    const Color tint = drawColor();
    for (int row = firstRow; row < lastRow; ++row) {
        const float y0 = rect.yMin + static_cast<float>(row) * tileH;
        const float y1 = std::min(y0 + tileH, rect.yMax);
        for (int column = firstColumn; column < lastColumn; ++column) {
            const float x0 = rect.xMin + static_cast<float>(column) * tileW;
            const float x1 = std::min(x0 + tileW, rect.xMax);
            // A cut tile shows the bottom-left part of the sprite.
            const UIRect uv{0, 1 - (y1 - y0) / tileH, (x1 - x0) / tileW, 1};
            canvas.DrawSprite(atlas(), spriteName, basis.Map(UIRect{x0, y0, x1, y1}), uv, tint);
        }
    }
}
