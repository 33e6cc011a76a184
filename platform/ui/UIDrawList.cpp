#include "platform/ui/UIDrawList.h"

#include <algorithm>
#include <cmath>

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
// An upper bound of how far the placement's linear part stretches a vector (its Frobenius norm).
float linearReach(const UIAffine& a) {
    const auto sq = [](Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; };
    return std::sqrt(sq(a.columnX) + sq(a.columnY) + sq(a.columnZ));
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
    const float reach = linearReach(placement);
    for (size_t i = 0; i < object.childCount(); ++i) {
        const GameObject& child = *object.child(i);
        if (LeafOffScreen(child, placement, reach)) continue;
        Walk(child, placement * UIAffine::Local(child.transform()), panel);
    }
}

// A cheap test that gives the same list as walking the leaf: true only when Walk would add
// nothing for it, because it is inactive or everything it draws lies surely off the screen.
bool UIDrawList::LeafOffScreen(const GameObject& leaf, const UIAffine& parent, float parentReach) {
    if (!leaf.activeInHierarchy()) return true;
    if (leaf.childCount() > 0) return false;
    float extent = 0;  // of the widgets' rectangles, |x| + |y| at their farthest corner
    for (const auto& component : leaf.components()) {
        switch (component->kind()) {
            case Component::Kind::Panel:
            case Component::Kind::Particles:
            case Component::Kind::ClickListener:
                return false;
            case Component::Kind::Widget: {
                if (!component->enabled()) break;
                const auto* widget = static_cast<const UIWidget*>(component.get());
                if (!widget->DrawsInsideRect()) return false;
                const UIRect r = widget->localRect();
                extent = std::max(extent, std::max(std::fabs(r.xMin), std::fabs(r.xMax)) +
                                              std::max(std::fabs(r.yMin), std::fabs(r.yMax)));
                break;
            }
            default:
                break;
        }
    }
    if (extent == 0) return false;  // nothing drawn, or a point: let the walk decide
    const Transform& t = leaf.transform();
    const Quaternion q = t.localRotation();
    const Vector3 s = t.localScale();
    // How far a local unit vector can be stretched by the leaf's rotation and scale and then
    // by its parent's placement, with room to spare for rounding.
    const float u = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    const float turn = 1 + 2 * std::fabs(q.w) * u + 2 * u * u;
    const float radius =
        extent * turn * std::max(std::fabs(s.x), std::fabs(s.y)) * parentReach * 1.001f + 0.01f;
    const Vector3 origin = parent.Apply(t.localPosition());
    return !onScreen({origin.x - radius, origin.y - radius, origin.x + radius, origin.y + radius});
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
