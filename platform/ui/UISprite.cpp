/*
 * Looks a sprite's name up in the widget's own atlas or the default one, to draw it or to take its
 * size.
 */
#include "platform/ui/UISprite.h"

#include <stdexcept>

#include "platform/ui/UIAtlas.h"
#include "platform/ui/UICanvas.h"

const UIAtlas& UISprite::atlas() const {
    return atlas_ ? *atlas_ : UIAtlas::Default();
}

void UISprite::MakePixelPerfect() {
    const UIAtlas::Sprite* sprite = atlas().Find(spriteName);
    // Thrown before the size is touched, so the widget keeps its old one.
    if (!sprite)
        throw std::invalid_argument("no sprite \"" + spriteName + "\" in " + atlas().folder().string());
    width = sprite->width;
    height = sprite->height;
}

void UISprite::Draw(UICanvas& canvas, const UIBasis& basis) const {
    if (spriteName.empty()) return;
    canvas.DrawSprite(atlas(), spriteName, basis.Map(localRect()), {0, 0, 1, 1}, drawColor());
}
