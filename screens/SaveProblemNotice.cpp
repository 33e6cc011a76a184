/*
 * Polls the settings every frame and mirrors their save problem into the label's text and
 * visibility, setting the text before the label appears.
 */
#include "screens/SaveProblemNotice.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UILabel.h"
#include "storage/Settings.h"

void SaveProblemNotice::Update() {
    UILabel* label = m_lbl_SaveProblem.get();
    if (!label) return;
    const auto problem = Settings::get().saveProblem();
    if (problem) label->text = kPrefix + *problem;
    if (label->gameObject().activeSelf() != problem.has_value())
        label->gameObject().SetActive(problem.has_value());
}
