#pragma once
#include "platform/core/Component.h"

// On objects that carry particle effects: puts their particle systems on the sorting layer
// "foreground" at `iSortingOrder`.
class ParticleSortLayerScript : public Component {
public:
    int iSortingOrder = 10;

    void Start() override;
};
