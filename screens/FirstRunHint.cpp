/*
 * Shows the hint for a player's early runs. Update detects a new run inside the same scene by
 * watching the hero's death flag, while taps and arrow keys share one dismissal.
 */
#include "screens/FirstRunHint.h"

#include "game/HeroScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "screens/ScreenActions.h"
#include "storage/Settings.h"

void FirstRunHint::Start() {
    ScreenActions::AddTapHandler(m_LeftButton, *this, &FirstRunHint::dismiss);
    ScreenActions::AddTapHandler(m_RightButton, *this, &FirstRunHint::dismiss);
    beginRun();
}

void FirstRunHint::Update() {
    if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::RightArrow)) dismiss(nullptr);
    const bool dead = _HeroScript->isDeath;
    // dead_ still holds the last frame's flag, so a revival is noticed once.
    if (dead_ && !dead && Settings::get().iCurrentScore() == 0) beginRun();
    dead_ = dead;
}

void FirstRunHint::beginRun() {
    Settings& settings = Settings::get();
    const int runs = settings.iHintRuns();
    // Stored counts 0, 1 and 2 show the hint; 3 does not.
    if (runs >= kRuns) return;
    settings.iHintRuns(runs + 1);
    ScreenActions::Show(m_Hint);
}

void FirstRunHint::dismiss(GameObject* /*tapped*/) {
    if (ScreenActions::IsShown(m_Hint)) ScreenActions::Hide(m_Hint);
}
