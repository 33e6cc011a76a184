#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class UILabel;

// A small notice at the foot of the screen: "Cannot save your progress: <reason>", shown from
// the moment a commit of the settings fails until one reaches the disk again. The game plays
// on from memory meanwhile. Sits on an object that stays active; shows and hides its label.
class SaveProblemNotice : public Component {
public:
    static constexpr const char* kPrefix = "Cannot save your progress: ";

    Ref<UILabel> m_lbl_SaveProblem;

    void Update() override;
};
