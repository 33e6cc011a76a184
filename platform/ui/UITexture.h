#pragma once
#include <string>

#include "platform/ui/UIWidget.h"

class UIAtlas;

// A widget covered with copies of one sprite, laid edge to edge from its bottom-left
// corner; the row and column at the top and right are cut to fit. Its size can grow
// without end (a background strip as tall as the course): only the tiles that reach the
// screen are drawn.
class UITexture : public UIWidget {
public:
    std::string spriteName;
    // The size of one tile in local units; 0 takes the sprite's native size.
    int tileWidth = 0;
    int tileHeight = 0;

    const UIAtlas& atlas() const;
    void setAtlas(const UIAtlas* atlas) { atlas_ = atlas; }

    void Draw(UICanvas& canvas, const UIBasis& basis) const override;

private:
    const UIAtlas* atlas_ = nullptr;
};
