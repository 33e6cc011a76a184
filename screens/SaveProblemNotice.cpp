/*
 * Chooses one text for one label in each frame: a problem saving the settings, then one writing
 * the run history, then the set-aside notice, and hides the label when there is none. Start
 * attaches the tap handler once, and Update lets it take taps only while the set-aside notice
 * shows.
 */
#include "screens/SaveProblemNotice.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UILabel.h"
#include "screens/RunRecording.h"
#include "screens/ScreenActions.h"
#include "storage/Settings.h"

void SaveProblemNotice::Start() {
    if (!m_TellsOfSetAside || !m_lbl_SaveProblem) return;
    ScreenActions::AddTapHandler(&m_lbl_SaveProblem->gameObject(), *this,
                                 &SaveProblemNotice::SetAsideNoticeOnTap);
    UIClickListener::Get(m_lbl_SaveProblem->gameObject()).setEnabled(false);
}

void SaveProblemNotice::SetAsideNoticeOnTap(GameObject*) {
    Settings::get().isSetAsideNoticeSeen = true;
}

void SaveProblemNotice::Update() {
    UILabel* label = m_lbl_SaveProblem.get();
    if (!label) return;
    Settings& settings = Settings::get();
    // The preferences first: a run's record waits for them.
    auto problem = settings.saveProblem();
    // Tried again each frame while records wait and the settings report no problem. It runs before
    // the history is asked, so the label shows the state after this attempt.
    if (!problem && RunRecording::waitsForPreferences()) RunRecording::Retry();
    if (!problem) problem = RunRecording::saveProblem();
    const bool setAside =
        !problem && m_TellsOfSetAside && settings.savedProgressSetAside() && !settings.isSetAsideNoticeSeen;
    if (problem) label->text = kPrefix + *problem;
    if (setAside) label->text = kSetAsideText;
    // Only the set-aside notice takes taps; the save problem lets them through to what is below.
    if (m_TellsOfSetAside) UIClickListener::Get(label->gameObject()).setEnabled(setAside);
    const bool shows = problem || setAside;
    if (label->gameObject().activeSelf() != shows) label->gameObject().SetActive(shows);
}
