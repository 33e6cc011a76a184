#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class UILabel;

// A small notice at the foot of the screen, above the banner's place, wrapped on as many
// lines as it takes: "Cannot save your progress: <reason>", shown from the moment a commit of
// the settings fails until one reaches the disk again (the game plays on from memory
// meanwhile), or while a run's record waits in memory for the run history to be written. On the menu, when
// the stored progress could not be read at start and was set aside (the game began as at a first launch), the
// notice says so in the same place once, until the first Play or a tap on it; nothing is stored for it, and a
// save problem goes first. Sits on an object that stays active; shows and hides its label.
class SaveProblemNotice : public Component {
public:
    static constexpr const char* kPrefix = "Cannot save your progress: ";
    static constexpr const char* kSetAsideText = "Your saved progress could not be read and was set aside";

    Ref<UILabel> m_lbl_SaveProblem;
    bool m_TellsOfSetAside = false;  // the menu's notice

    void Start() override;
    void Update() override;

private:
    void SetAsideNoticeOnTap(GameObject* go);
};
