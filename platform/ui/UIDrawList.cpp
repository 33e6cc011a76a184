#include "platform/ui/UIDrawList.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIViewport.h"
#include "platform/ui/UIWidget.h"

void UIDrawList::Build(const std::vector<UIRoot*>& roots) {
    widgets_.clear();
    behind_.clear();
    front_.clear();
    panelCount_ = 0;
    for (const UIRoot* root : roots)
        if (root->isActiveAndEnabled()) Walk(root->gameObject(), UIAffine{}, {0, panelCount_++});
    std::stable_sort(widgets_.begin(), widgets_.end(), [](const WidgetItem& a, const WidgetItem& b) {
        if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
        if (a.panelIndex != b.panelIndex) return a.panelIndex < b.panelIndex;
        return a.depth < b.depth;
    });
    auto byOrder = [](const ParticleItem& a, const ParticleItem& b) { return a.order < b.order; };
    std::stable_sort(behind_.begin(), behind_.end(), byOrder);
    std::stable_sort(front_.begin(), front_.end(), byOrder);
}

namespace {
// Whether any of `bounds` can reach the screen: the canvas shows the layout area only.
bool onScreen(const UIRect& bounds) {
    const UIRect screen = UIViewport::layoutRect();
    return bounds.xMin <= screen.xMax && screen.xMin <= bounds.xMax && bounds.yMin <= screen.yMax &&
           screen.yMin <= bounds.yMax;
}
}  // namespace

void UIDrawList::Walk(const GameObject& object, const UIAffine& placement, Panel panel) {
    if (!object.activeInHierarchy()) return;
    const auto& components = object.components();
    const auto kind = [](const auto& c) { return c->kind(); };
    const auto has = [&](Component::Kind k) {
        return std::ranges::find(components, k, kind) != components.end();
    };
    if (has(Component::Kind::Panel))
        if (const auto* p = object.GetComponent<UIPanel>()) {
            if (!p->enabled()) return;
            panel = {p->depth, panelCount_++};
        }
    for (const auto& component : components) {
        if (!component->enabled()) continue;
        if (component->kind() == Component::Kind::Widget) {
            const auto* widget = static_cast<const UIWidget*>(component.get());
            const UIBasis basis = placement.basis();
            // Off the screen it cannot be seen; one that takes taps stays, for taps at any point.
            if (widget->DrawsInsideRect() && !onScreen(basis.Map(widget->localRect()).bounds()) &&
                !has(Component::Kind::ClickListener))
                continue;
            widgets_.push_back({widget, basis, panel.depth, panel.index, widget->depth});
        } else if (component->kind() == Component::Kind::Particles) {
            const auto* system = static_cast<const ParticleSystem*>(component.get());
            const bool inFront = system->renderer().sortingLayerName == ParticleSystem::kForegroundLayer;
            (inFront ? front_ : behind_)
                .push_back({system, placement.basis(), system->renderer().sortingOrder});
        }
    }
    for (size_t i = 0; i < object.childCount(); ++i) {
        const GameObject& child = *object.child(i);
        Walk(child, placement * UIAffine::Local(child.transform()), panel);
    }
}

void UIDrawList::Draw(UICanvas& canvas) const {
    for (const ParticleItem& item : behind_) item.system->Draw(canvas, item.basis);
    for (const WidgetItem& item : widgets_) item.widget->Draw(canvas, item.basis);
    for (const ParticleItem& item : front_) item.system->Draw(canvas, item.basis);
}

GameObject* UIDrawList::HitTest(Vector2 layoutPoint) const {
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
        GameObject& object = it->widget->gameObject();
        const auto* listener = object.GetComponent<UIClickListener>();
        if (!listener || !listener->enabled()) continue;
        Vector2 local;
        if (it->basis.Unmap(layoutPoint, local) && it->widget->localRect().Contains(local)) return &object;
    }
    return nullptr;
}
