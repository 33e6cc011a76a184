/*
 * Makes the widgets that the screens are put together from, with sizes, colours and depths kept in
 * one place. Text and Sprite are the base; the buttons, the slider's percentage and the titled
 * screens are built on them, and a click listener is added wherever a tap has to land. A caller
 * first makes a screen, then adds buttons to the returned object, and last passes those buttons to
 * FocusOrder. MakeScreen returns the screen still showing, so hiding it is the caller's part,
 * while SaveNotice hides its own label.
 */
#include "scenes/SceneLook.h"

#include <algorithm>

#include "ads/AdController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIBackdrop.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIFocusGroup.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIPressGuard.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UIViewport.h"
#include "screens/SaveProblemNotice.h"

namespace {
constexpr int kCaptionSize = 28;
constexpr int kCaptionGap = 14;  // between an icon's lower edge and its caption

constexpr int kPlateIcon = 48;
constexpr int kPlateIconInset = 16;  // from the plate's left end
constexpr int kPlateTextSize = 30;
constexpr int kPlateInset = 20;   // from the plate's ends, where its corners round off
constexpr int kPlateIconGap = 8;  // between the icon and the text

constexpr int kSliderHeight = 48;  // the knob's size, and the height that takes taps
constexpr int kSliderTrack = 14;
constexpr Color kSliderTrackColor{0.05f, 0.07f, 0.16f, 0.8f};
constexpr int kPercentSize = 34, kPercentWidth = 140;

constexpr int kTitleSize = 52;
constexpr int kTitleInset = 62;  // from the panel's top edge to the title's centre
}  // namespace

// The box is one and a half times the font size high, in whole units: 52 gives 78, 34 gives 51.
// That is meant for one line; SaveNotice sets a greater height itself.
UILabel* SceneLook::Text(GameObject& parent, const char* name, const char* text, Vector3 position,
                         int fontSize, Color color, int width) {
    auto* label = UIFactory::Widget<UILabel>(parent, name, position, width, fontSize * 3 / 2, kTextDepth);
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    return label;
}

void SceneLook::Outline(UILabel& label) {
    constexpr float kOutlineShare = 1.f / 14;  // of the font size
    // The share counts from size 28 upwards: 56 gives 4, while 22 would give 1.6 and is raised to
    // 2. The size is read once, so set the label's font size before calling this.
    label.outlineWidth = std::max(2.f, static_cast<float>(label.fontSize) * kOutlineShare);
    label.outlineColor = kOutline;
}

UISprite* SceneLook::Sprite(GameObject& parent, const char* name, const char* sprite, Vector3 position,
                            int width, int height, int depth) {
    auto* widget = UIFactory::Widget<UISprite>(parent, name, position, width, height, depth);
    widget->spriteName = sprite;
    return widget;
}

// The caption may be empty but not null, as its first character is read. With an empty one the
// returned label is null.
SceneLook::Button SceneLook::IconButton(GameObject& parent, const char* name, const char* icon,
                                        const char* caption, Vector3 position, int size, int captionUnder) {
    UISprite* face = Sprite(parent, name, icon, position, size, size, kContentDepth);
    GameObject& object = face->gameObject();
    UIClickListener::Get(object);
    UILabel* label = nullptr;
    if (*caption) {
        // Counted from the button's centre to the caption's centre. Size 120 gives -60 - 14 - 14 =
        // -88; with captionUnder 160 it is -80 - 28 = -108. A captionUnder smaller than the button
        // changes nothing.
        const float y = -std::max(size, captionUnder) / 2.f - kCaptionGap - kCaptionSize * 0.5f;
        label = Text(object, "Caption", caption, {0, y, 0}, kCaptionSize, kLight, size + 120);
    }
    return {&object, face, label};
}

// Neither `icon` nor `text` may be null; an empty icon leaves the whole plate to the text.
SceneLook::Button SceneLook::PlateButton(GameObject& parent, const char* name, const char* icon,
                                         const char* text, Vector3 position, int width, int height) {
    UISprite* face = Sprite(parent, name, "Button_Blank", position, width, height, kContentDepth);
    GameObject& object = face->gameObject();
    UIClickListener::Get(object);
    // The text stays clear of the plate's rounded ends and of the icon.
    float left = -width / 2.f + kPlateInset;
    const float right = width / 2.f - kPlateInset;
    if (*icon) {
        // At the default width of 240 the icon's centre is at -120 + 16 + 24 = -80, and the text
        // then starts at -80 + 24 + 8 = -48.
        const float iconX = -width / 2.f + kPlateIconInset + kPlateIcon / 2.f;
        Sprite(object, "Icon", icon, {iconX, 0, 0}, kPlateIcon, kPlateIcon, kTextDepth);
        left = iconX + kPlateIcon / 2.f + kPlateIconGap;
    }
    // The text is centred in what is left, not on the plate. At width 240 that is x 0 and 200 wide
    // without an icon, x 26 and 148 wide with one. The insets take 40, or 92 with an icon, so a
    // plate must be wider than that to have any room for text.
    const float textX = (left + right) / 2;
    const int textWidth = static_cast<int>(right - left);
    UILabel* label = Text(object, "Label", text, {textX, 0, 0}, kPlateTextSize, kInk, textWidth);
    return {&object, face, label};
}

SceneLook::Slider SceneLook::VolumeSlider(GameObject& parent, const char* name, const char* percentName,
                                          Vector3 position, int width, float percentX) {
    auto* slider = UIFactory::Widget<UISlider>(parent, name, position, width, kSliderHeight, kContentDepth);
    slider->color = kSliderTrackColor;
    slider->fillColor = kAccent;
    slider->trackHeight = kSliderTrack;
    slider->thumbSprite = "Slider_Knob";
    slider->thumbSize = kSliderHeight;
    GameObject& object = slider->gameObject();
    UIClickListener::Get(object);
    // A child of `parent`, not of the slider, so percentX counts from the same origin as
    // `position`.
    UILabel* percent =
        Text(parent, percentName, "", {percentX, position.y, 0}, kPercentSize, kLight, kPercentWidth);
    // The slider's object is given as a Button too, so that it can stand in a FocusOrder list
    // among the real buttons.
    return {{&object, nullptr, percent}, slider};
}

// Everything is a child of the screen object, the panel sprite included, so buttons added to the
// screen later are placed from the panel's centre.
SceneLook::Screen SceneLook::MakeScreen(GameObject& parent, const char* name, const char* title,
                                        int panelWidth, int panelHeight, int panelDepth, float slidesIn) {
    GameObject* screen = GameObject::Create(name, &parent);
    screen->AddComponent<UIPanel>()->depth = panelDepth;
    // The backdrop is longer by slidesIn at the top and at the bottom: with 100 it gains 200, so a
    // screen still 100 away from its place leaves no strip of the layout open.
    auto* backdrop = UIFactory::Widget<UIBackdrop>(*screen, "Backdrop", {}, UIViewport::kLayoutWidth,
                                                   UIViewport::kLayoutHeight + static_cast<int>(2 * slidesIn),
                                                   kBackdropDepth);
    backdrop->color = kShade;
    backdrop->slideDistance = slidesIn;
    backdrop->fillsWindow = true;
    // The listener gets no handler here; it is there so that a tap beside the buttons ends at the
    // backdrop.
    UIClickListener::Get(backdrop->gameObject());
    UISprite* panel = Sprite(*screen, "Panel", "Panel_Bg", {}, panelWidth, panelHeight, kPlateDepth);
    // For a panel 1060 high the title's centre is at 530 - 62 = 468. Its width leaves 20 free at
    // each side of the panel.
    UILabel* heading = Text(*screen, "Title", title, {0, panelHeight / 2.f - kTitleInset, 0}, kTitleSize,
                            kAccent, panelWidth - 40);
    return {screen, panel, heading};
}

SceneLook::Screen SceneLook::MakePlayScreen(GameObject& parent, const char* name, const char* title,
                                            int panelWidth, int panelHeight, int panelDepth, float slidesIn) {
    const Screen screen = MakeScreen(parent, name, title, panelWidth, panelHeight, panelDepth, slidesIn);
    // Sits on the screen object, before the caller has added any buttons to it.
    screen.object->AddComponent<UIPressGuard>();
    return screen;
}

// Adds a new group at each call, so call it once for a screen, with all its buttons.
UIFocusGroup* SceneLook::FocusOrder(GameObject& screen, std::initializer_list<Button> buttons) {
    auto* group = screen.AddComponent<UIFocusGroup>();
    for (const Button& button : buttons) group->order.emplace_back(button.object);
    // An empty list has no first element to read, so `first` then stays as the group was made.
    if (buttons.size() > 0) group->first = buttons.begin()->object;
    return group;
}

namespace {
// The notice covers the screens only as long as their panel depths stay below this.
constexpr int kNoticeDepth = 100;
// Two lines fit between the banner and the captions of the menu's lowest buttons; a longer
// notice grows above its rectangle, over them.
constexpr int kNoticeSize = 22;
constexpr int kNoticeLines = 2;
constexpr float kNoticeGap = 6;  // above the banner
}  // namespace

void SceneLook::SaveNotice(GameObject& root, int width, bool onMenu) {
    GameObject* notice = GameObject::Create("SaveProblemNotice", &root);
    notice->AddComponent<UIPanel>()->depth = kNoticeDepth;
    const int height = static_cast<int>(kNoticeLines * kNoticeSize * UILabel::kLineSpacing);
    // Layout y runs from the centre upwards, so the lower edge is half the layout's height down,
    // then up by the banner and the gap. The banner's height is read once, while the scene is
    // built.
    const float bottom = -UIViewport::kLayoutHeight / 2.f + AdController::BannerLayoutHeight() + kNoticeGap;
    UILabel* label =
        Text(*notice, "lbl_SaveProblem", "", {0, bottom + height / 2.f, 0}, kNoticeSize, kAccent, width);
    // Text made the box for one line, 33 high. The label's position is the centre of the two-line
    // height, so the box must get that height for its lower edge to rest just above the banner.
    label->height = height;
    label->wrapsUpwards = true;
    Outline(*label);
    // Only the label is hidden; the component goes on the parent object, which stays active and
    // can show the label later.
    label->gameObject().SetActive(false);
    auto* component = notice->AddComponent<SaveProblemNotice>();
    component->m_lbl_SaveProblem = label;
    component->m_TellsOfSetAside = onMenu;
}
