#include "platform/dialog/AlertDialogPanel.h"

#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIFocusGroup.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewport.h"

namespace {
constexpr Color kDim{0, 0, 0, 0.5f};
constexpr Color kBox{0.98f, 0.98f, 0.98f, 1};
constexpr Color kTitle{0.1f, 0.1f, 0.12f, 1};
constexpr Color kMessage{0.3f, 0.3f, 0.33f, 1};
constexpr Color kButton{0.0f, 0.52f, 0.48f, 1};
constexpr Color kButtonText{1, 1, 1, 1};

constexpr int kBoxWidth = 620, kBoxHeight = 360;
constexpr int kTextWidth = kBoxWidth - 80;
constexpr int kButtonWidth = 150, kButtonHeight = 80;
constexpr float kButtonY = -(kBoxHeight / 2.0f) + 30 + kButtonHeight / 2.0f;
}  // namespace

AlertDialogPanel::AlertDialogPanel(std::function<void(const std::string&)> onTap)
    : onTap_(std::move(onTap)) {}

GameObject* AlertDialogPanel::button(GameObject& box, const char* name, float x, Ref<UILabel>& text) {
    UIColorRect* rect = UIFactory::Rect(box, name, {x, kButtonY, 0}, kButtonWidth, kButtonHeight, 2, kButton);
    UILabel* label = UIFactory::Label(rect->gameObject(), name, {}, 30, 3, kButtonText);
    label->width = kButtonWidth;
    UIClickListener::Get(rect->gameObject())
        .onClick.push_back([this, label = Ref<UILabel>(label)](GameObject*) { onTap_(label->text); });
    text = label;
    return &rect->gameObject();
}

void AlertDialogPanel::build() {
    GameObject* root = UIFactory::PersistentPanel("Alert Dialog", kPanelDepth);
    UIColorRect* backdrop =
        UIFactory::Rect(*root, "Backdrop", {}, UIViewport::kLayoutWidth, UIViewport::kLayoutHeight, 0, kDim);
    UIClickListener::Get(backdrop->gameObject());
    GameObject& box = UIFactory::Rect(*root, "Box", {}, kBoxWidth, kBoxHeight, 1, kBox)->gameObject();
    for (auto [text, y, size, color] :
         {std::tuple{&title_, 110.f, 40, kTitle}, {&message_, 30.f, 30, kMessage}}) {
        UILabel* label = UIFactory::Label(box, "text", {0, y, 0}, size, 2, color);
        label->width = kTextWidth;
        label->alignment = TextAlignment::Left;
        *text = label;
    }
    const float right = kBoxWidth / 2.0f - 30 - kButtonWidth / 2.0f;
    GameObject* positive = button(box, "Positive", right, positive_);
    GameObject* negative = button(box, "Negative", right - kButtonWidth - 20, negative_);
    // The keyboard's way: the negative answer first, so a stray Enter cancels.
    auto* focus = root->AddComponent<UIFocusGroup>();
    focus->order = {negative, positive};
    focus->first = negative;
    root_ = root;
}

void AlertDialogPanel::Show(const AlertDialog::Shown* shown) {
    if (!root_) {
        if (!shown) return;
        build();
    }
    root_->SetActive(shown != nullptr);
    if (!shown) return;
    title_->text = shown->title;
    message_->text = shown->message;
    positive_->text = shown->positiveLabel;
    negative_->text = shown->negativeLabel;
}
