/*
 * Keeps the list of live roots and turns the engine's taps and drags into clicks and slider moves.
 * A tap rebuilds the shared draw list, finds what it hit and remembers a slider there. Later drags
 * go to that slider wherever the pointer is, until another tap replaces or clears it.
 */
#include "platform/ui/UIRoot.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIPressGuard.h"
#include "platform/ui/UISlider.h"

namespace {
std::vector<UIRoot*>& registry() {
    static std::vector<UIRoot*> roots;
    return roots;
}

// The slider under the pointer's last press: a drag moves it until the next press.
Ref<UISlider> g_heldSlider;

void slideHeld(const UIDrawList& list, Vector2 layoutPoint) {
    if (const auto local = list.LocalPoint(g_heldSlider->gameObject(), layoutPoint))
        g_heldSlider->SlideTo(local->x);
}
}  // namespace

UIRoot::~UIRoot() {
    std::erase(registry(), this);
}

void UIRoot::Awake() {
    const float s = kWorldUnitsPerLayoutUnit;
    transform().setLocalScale({s, s, s});
    // The destructor takes this entry out again, so the list holds no dangling pointer.
    registry().push_back(this);
    Engine::current().setTapHandler(&UIRoot::DispatchTap);
    Engine::current().setDragHandler(&UIRoot::DispatchDrag);
}

const std::vector<UIRoot*>& UIRoot::all() {
    return registry();
}

const UIDrawList& UIRoot::Collect() {
    static UIDrawList list;
    list.Build(registry());
    return list;
}

void UIRoot::DispatchTap(Vector2 layoutPoint) {
    const UIDrawList& list = Collect();
    GameObject* hit = list.HitTest(layoutPoint);
    // A miss or a held-back press clears the slider, so the drag that follows moves nothing.
    g_heldSlider = hit && !UIPressGuard::HoldsBack(*hit) ? hit->GetComponent<UISlider>() : nullptr;
    if (!hit) return;
    // Slides before the click, so the listener already finds the new value.
    if (g_heldSlider) slideHeld(list, layoutPoint);
    hit->GetComponent<UIClickListener>()->Click();
}

void UIRoot::DispatchDrag(Vector2 layoutPoint) {
    if (g_heldSlider && g_heldSlider->isActiveAndEnabled()) slideHeld(Collect(), layoutPoint);
}
