#pragma once
#include <string>

#include "platform/ui/UIWidget.h"

class UIAtlas;

// A widget that shows one sprite of an atlas, stretched over its rectangle and tinted by
// its colour. A name the atlas does not hold draws nothing.
class UISprite : public UIWidget {
public:
    std::string spriteName;

    // The atlas the name is looked up in; the game's default atlas unless one is set.
    const UIAtlas& atlas() const;
    void setAtlas(const UIAtlas* atlas) { atlas_ = atlas; }

    // The widget takes the sprite's native size. An unknown sprite name is an error.
    void MakePixelPerfect();

    void Draw(UICanvas& canvas, const UIBasis& basis) const override;

private:
    const UIAtlas* atlas_ = nullptr;
};
