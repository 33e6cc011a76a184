/*
 * Shows a timed message in one box that is built on the first Show and reused from then on. Show
 * fills the labels, sets the deadline and activates the object; Update deactivates it once the
 * deadline has passed. Showing reads the text back from the labels while the object is active.
 */
#include "platform/ui/UIToast.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewport.h"

namespace {
constexpr int kLines = 3;
constexpr int kLineSize = 24, kLineGap = 36;
constexpr int kBoxWidth = UIViewport::kLayoutWidth - 40;
// 3 * 36 + 28 = 136 units.
constexpr int kBoxHeight = kLines * kLineGap + 28;
// Near the top, under the top lines where a screen keeps its figures (coins, scores), and
// clear of the banner at the foot.
constexpr float kTopLines = 170;
// The box's centre: 640 - 170 - 68 = 402, which puts its top edge at 470.
constexpr float kBoxY = UIViewport::kLayoutHeight / 2.f - kTopLines - kBoxHeight / 2.f;
constexpr Color kBox{0.05f, 0.07f, 0.16f, 1};
constexpr Color kText{0.95f, 0.97f, 1, 1};

Ref<UIToast> g_toast;  // empty once its engine is gone
}  // namespace

UIToast* UIToast::Find() {
    return g_toast.get();
}

void UIToast::Show(const std::vector<std::string>& lines) {
    UIToast* toast = Find();
    // The reference is empty on the first call and again after the toast is destroyed, and either
    // way a new one is built.
    if (!toast) {
        GameObject* root = UIFactory::PersistentPanel(kName, kPanelDepth);
        toast = root->AddComponent<UIToast>();
        g_toast = toast;
        GameObject& box =
            UIFactory::Rect(*root, "Box", {0, kBoxY, 0}, kBoxWidth, kBoxHeight, 0, kBox)->gameObject();
        for (int i = 0; i < kLines; ++i) {
            // Centres the lines on the box: y is 36, 0 and -36, from the top down.
            const float y = kLineGap * ((kLines - 1) / 2.f - static_cast<float>(i));
            UILabel* label = UIFactory::Label(box, "Line", {0, y, 0}, kLineSize, 1, kText);
            label->width = kBoxWidth - 30;
            toast->lines_.emplace_back(label);
        }
    }
    // Writes every label, so a shorter message leaves no old text behind; lines past the third are
    // dropped.
    for (size_t i = 0; i < toast->lines_.size(); ++i)
        toast->lines_[i]->text = i < lines.size() ? lines[i] : "";
    toast->until_ = Engine::current().realtimeSinceStartup() + kSeconds;
    toast->gameObject().SetActive(true);
}

std::vector<std::string> UIToast::Showing() {
    std::vector<std::string> lines;
    const UIToast* toast = Find();
    if (!toast || !toast->gameObject().activeSelf()) return lines;
    // Blank lines are left out, so the result can be shorter than what Show was given.
    for (const Ref<UILabel>& label : toast->lines_)
        if (!label->text.empty()) lines.push_back(label->text);
    return lines;
}

void UIToast::Update() {
    if (Engine::current().realtimeSinceStartup() >= until_) gameObject().SetActive(false);
}
