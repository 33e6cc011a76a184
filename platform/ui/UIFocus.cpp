#include "platform/ui/UIFocus.h"

#include <array>
#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIFocusGroup.h"
#include "platform/ui/UIPressGuard.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISlider.h"

namespace {
UIFocus* g_live = nullptr;  // the running engine's, if it has one

// The ring: a bright edge with a fading glow outside it, in layout units.
constexpr Color kRingColor{1, 0.84f, 0.3f, 1};
struct RingBand {
    float offset, thickness, alpha;
};
// Offsets count outward from the widget's edge and each band starts where the last ends: 4 to 10,
// 10 to 16, 16 to 22.
constexpr std::array<RingBand, 3> kRingBands{{{4, 6, 1}, {10, 6, 0.45f}, {16, 6, 0.2f}}};

UIFocusGroup* topGroup() {
    UIFocusGroup* top = nullptr;
    for (UIFocusGroup* group : UIFocusGroup::all()) {
        if (!group->isActiveAndEnabled()) continue;
        // At equal depth the later group in all() wins.
        if (!top || group->panelDepth() >= top->panelDepth()) top = group;
    }
    return top;
}

enum class Move { None, Forward, Back, Press };

Move moveOf(KeyCode key) {
    switch (key) {
        case KeyCode::Tab:
        case KeyCode::DownArrow:
        case KeyCode::RightArrow:
            return Move::Forward;
        case KeyCode::BackTab:
        case KeyCode::UpArrow:
        case KeyCode::LeftArrow:
            return Move::Back;
        case KeyCode::Enter:
        case KeyCode::Space:
            return Move::Press;
        default:
            return Move::None;
    }
}
}  // namespace

UIFocus::UIFocus(Engine& engine) : engine_(engine), previous_(g_live) {
    g_live = this;
}

UIFocus::~UIFocus() {
    // Gives the pointer back to the focus that was live before, unless a newer one has taken it
    // since.
    if (g_live == this) g_live = previous_;
}

UIFocus& UIFocus::current() {
    Engine& engine = Engine::current();
    if (UIFocus* attached = engine.findService<UIFocus>()) return *attached;
    auto focus = std::make_unique<UIFocus>(engine);
    UIFocus& result = *focus;
    engine.addService(std::move(focus));
    return result;
}

void UIFocus::refresh() {
    UIFocusGroup* top = topGroup();
    if (group_.get() != top) {
        // Has to come before focused_ is replaced, or the old group would remember a button of the
        // new one.
        if (UIFocusGroup* old = group_.get()) old->remembered = focused_;
        group_ = top;
        focused_ = top ? top->StartingButton() : nullptr;
    }
    // The focused button can stop being pressable while its group stays on top.
    if (top && !UIFocusGroup::CanPress(focused_.get())) focused_ = top->StartingButton();
}

GameObject* UIFocus::focused() {
    refresh();
    return focused_.get();
}

const GameObject* UIFocus::RingTarget() {
    if (!g_live || !g_live->ringShows_) return nullptr;
    return g_live->focused();
}

void UIFocus::TakeInput(InputState& input) {
    if (!input.taps.empty()) ringShows_ = false;
    refresh();
    UIFocusGroup* group = group_.get();
    std::vector<KeyCode> taken;
    for (KeyCode key : input.keys) {
        const Move move = moveOf(key);
        if (move == Move::None) continue;
        // With no screen to steer (a run in progress) the keys are the game's; they still
        // bring the ring back for the next screen. A hidden ring is only shown by a move, so
        // that it does not move off a button the player has not seen; a press presses at once.
        const bool revealOnly = !ringShows_ && move != Move::Press;
        ringShows_ = true;
        if (!group) continue;
        taken.push_back(key);
        if (revealOnly || !focused_) continue;
        if (auto* slider = focused_->GetComponent<UISlider>()) {
            // A slider takes the left and right arrows, a step each, as a press of it (its
            // sound, its pressed look); Enter and Space leave it as it is.
            if (key == KeyCode::LeftArrow || key == KeyCode::RightArrow) {
                if (UIPressGuard::HoldsBack(*focused_)) continue;
                slider->Nudge(key == KeyCode::RightArrow ? 1 : -1);
                focused_->GetComponent<UIClickListener>()->Click();
                continue;
            }
            if (move == Move::Press) continue;
        }
        if (move == Move::Press) {
            if (const auto centre = UIRoot::Collect().CentreOf(*focused_)) input.taps.push_back(*centre);
        } else {
            focused_ = group->Step(focused_.get(), move == Move::Forward ? 1 : -1);
        }
    }
    for (KeyCode key : taken) input.keys.erase(key);
}

void UIFocus::DrawRing(UICanvas& canvas, const UIBasis& basis, const UIRect& r) {
    // Sides less than one unit apart count as square: 100 by 100.5 does, 100 by 101 does not.
    const bool square = std::fabs((r.xMax - r.xMin) - (r.yMax - r.yMin)) < 1;
    const UIAtlas& atlas = UIAtlas::Default();
    if (const char* sprite = square ? kRoundRingSprite : kPlateRingSprite; atlas.Find(sprite)) {
        const float m = kRingMargin;
        canvas.DrawSprite(atlas, sprite, basis.Map(UIRect{r.xMin - m, r.yMin - m, r.xMax + m, r.yMax + m}),
                          {0, 0, 1, 1}, Color{});
        return;
    }
    for (const RingBand& band : kRingBands) {
        const float in = band.offset, out = band.offset + band.thickness;
        const Color color{kRingColor.r, kRingColor.g, kRingColor.b, kRingColor.a * band.alpha};
        // Top and bottom run the full outer width while left and right fill only the height
        // between them, so the translucent bars never overlap into brighter corners. For the first
        // band the top reaches from xMin - 10 to xMax + 10, the sides from yMin - 4 to yMax + 4.
        const UIRect sides[] = {
            {r.xMin - out, r.yMax + in, r.xMax + out, r.yMax + out},  // top
            {r.xMin - out, r.yMin - out, r.xMax + out, r.yMin - in},  // bottom
            {r.xMin - out, r.yMin - in, r.xMin - in, r.yMax + in},    // left
            {r.xMax + in, r.yMin - in, r.xMax + out, r.yMax + in},    // right
        };
        for (const UIRect& side : sides) canvas.FillQuad(basis.Map(side), color);
    }
}
