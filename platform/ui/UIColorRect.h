#pragma once
#include "platform/ui/UIWidget.h"

// A widget filled with its colour.
class UIColorRect : public UIWidget {
public:
    void Draw(UICanvas& canvas, const UIBasis& basis) const override;
};
