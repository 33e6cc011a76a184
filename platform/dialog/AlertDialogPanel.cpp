/*
 * Builds the dialog's widgets once and refills them for each dialog. The first Show that has a
 * dialog runs build, which keeps references to the root and the four labels; later calls switch
 * the root on or off and rewrite the texts. A tapped button passes its label's text to the
 * callback given at construction. Depths rise from the backdrop at 0 through the box at 1 and the
 * texts and button faces at 2 to the button texts at 3.
 */
#include "platform/dialog/AlertDialogPanel.h"

#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIFocusGroup.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UIViewport.h"

namespace {
// Dark panels with light text, the look of the game's own screens; the panel and the
// buttons wear the atlas's panel and plate sprites where it has them.
constexpr Color kDim{0.05f, 0.07f, 0.16f, 0.6f};
constexpr Color kBox{0.23f, 0.26f, 0.32f, 1};
constexpr Color kTitle{0.96f, 0.45f, 0.18f, 1};
constexpr Color kMessage{0.95f, 0.97f, 1, 1};
constexpr Color kButton{0.37f, 0.51f, 0.67f, 1};
constexpr Color kButtonText{0.13f, 0.17f, 0.32f, 1};
constexpr const char* kPanelSprite = "Panel_Bg";
constexpr const char* kButtonSprite = "Button_Blank";

constexpr int kBoxWidth = 620, kBoxHeight = 440;
// 620 - 80 = 540, a margin of 40 at each side of the centred text.
constexpr int kTextWidth = kBoxWidth - 80;
constexpr int kButtonWidth = 180, kButtonHeight = 84;
// The buttons' centre, from the middle of the box: -220 + 36 + 42 = -142. The lower edge is then
// at -184, 36 above the box's foot at -220.
constexpr float kButtonY = -(kBoxHeight / 2.0f) + 36 + kButtonHeight / 2.0f;

// The sprite where the atlas has it, else a plain rectangle of `color`.
UIWidget* face(GameObject& parent, const char* name, const char* sprite, Vector3 position, int width,
               int height, int depth, Color color) {
    if (!UIAtlas::Default().Find(sprite))
        return UIFactory::Rect(parent, name, position, width, height, depth, color);
    auto* widget = UIFactory::Widget<UISprite>(parent, name, position, width, height, depth);
    widget->spriteName = sprite;
    return widget;
}
}  // namespace

AlertDialogPanel::AlertDialogPanel(std::function<void(const std::string&)> onTap)
    : onTap_(std::move(onTap)) {}

GameObject* AlertDialogPanel::button(GameObject& box, const char* name, float x, Ref<UILabel>& text) {
    UIWidget* rect =
        face(box, name, kButtonSprite, {x, kButtonY, 0}, kButtonWidth, kButtonHeight, 2, kButton);
    UILabel* label = UIFactory::Label(rect->gameObject(), name, {}, 30, 3, kButtonText);
    label->width = kButtonWidth;
    // The text is read at the tap, not when the button is built, so one listener serves every
    // dialog the panel shows later.
    UIClickListener::Get(rect->gameObject())
        .onClick.push_back([this, label = Ref<UILabel>(label)](GameObject*) { onTap_(label->text); });
    text = label;
    return &rect->gameObject();
}

void AlertDialogPanel::build() {
    GameObject* root = UIFactory::PersistentPanel("Alert Dialog", kPanelDepth);
    UIColorRect* backdrop =
        UIFactory::Rect(*root, "Backdrop", {}, UIViewport::kLayoutWidth, UIViewport::kLayoutHeight, 0, kDim);
    backdrop->fillsWindow = true;
    // No callback is added: the listener is there so that a tap beside the box ends at the
    // backdrop.
    UIClickListener::Get(backdrop->gameObject());
    GameObject& box = face(*root, "Box", kPanelSprite, {}, kBoxWidth, kBoxHeight, 1, kBox)->gameObject();
    // Each row gives the member to fill, the height above the box's middle, the font size and the
    // colour.
    for (auto [text, y, size, color] :
         {std::tuple{&title_, 170.f, 44, kTitle}, {&message_, 50.f, 32, kMessage}}) {
        UILabel* label = UIFactory::Label(box, "text", {0, y, 0}, size, 2, color);
        label->width = kTextWidth;
        *text = label;
    }
    // 90 + 15 = 105, so the right button spans 15 to 195 and its mirror image -195 to -15, with a
    // gap of 30 between them.
    const float right = kButtonWidth / 2.0f + 15;
    GameObject* positive = button(box, "Positive", right, positive_);
    GameObject* negative = button(box, "Negative", -right, negative_);
    // The keyboard's way: the negative answer first, so a stray Enter cancels.
    auto* focus = root->AddComponent<UIFocusGroup>();
    focus->order = {negative, positive};
    focus->first = negative;
    root_ = root;
}

void AlertDialogPanel::Show(const AlertDialog::Shown* shown) {
    if (!root_) {
        // Hiding a panel that was never needed builds nothing.
        if (!shown) return;
        build();
    }
    // Hiding leaves the old texts in the labels; the next dialog overwrites all four.
    root_->SetActive(shown != nullptr);
    if (!shown) return;
    title_->text = shown->title;
    message_->text = shown->message;
    positive_->text = shown->positiveLabel;
    negative_->text = shown->negativeLabel;
}
