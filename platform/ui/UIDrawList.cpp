#include "platform/ui/UIDrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIFocus.h"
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
    const auto has = [&](Component::Kind k) {
        return std::any_of(components.begin(), components.end(),
                           [k](const auto& c) { return c->kind() == k; });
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
        if (SubtreeOffScreen(child, placement, reach)) continue;
        Walk(child, placement * UIAffine::Local(child.transform()), panel);
    }
}

namespace {
// A child with more objects below it than this, or deeper ones, is walked, not bounded.
constexpr int kBoundedObjects = 8;
constexpr int kBoundedLevels = 2;

// How far a quaternion's rotation can stretch a vector, for any quaternion (the rotation
// applies v + 2w(u x v) + 2u x (u x v) as it stands, unit length or not).
float turnOf(const Quaternion& q) {
    const float u = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    return 1 + 2 * std::fabs(q.w) * u + 2 * u * u;
}
float largest(Vector3 s) {
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}
}  // namespace

// Whether the object and what lies below it, down to `levels` levels and `budget` objects,
// can be bounded: then `extent` is at least the distance from the object's origin of every
// point its widgets draw, in its own units before its rotation and scale (|x| + |y| of a
// rectangle's farthest corner, |x| + |y| + |z| of a child's position), and `draws` tells
// whether there is any. Not bounded: panels (the walk numbers them), particles, tap
// targets, widgets that may draw beyond their rectangle, deeper or more objects.
bool UIDrawList::Reach(const GameObject& object, int levels, int& budget, float& extent, bool& draws) {
    extent = 0;
    draws = false;
    for (const auto& component : object.components()) {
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
                draws = true;
                break;
            }
            default:
                break;
        }
    }
    if (object.childCount() > 0 && levels == 0) return false;
    budget -= static_cast<int>(object.childCount());
    if (budget < 0) return false;
    for (size_t i = 0; i < object.childCount(); ++i) {
        const GameObject& child = *object.child(i);
        if (!child.activeInHierarchy()) continue;
        float childExtent;
        bool childDraws;
        if (!Reach(child, levels - 1, budget, childExtent, childDraws)) return false;
        if (!childDraws) continue;
        const Transform& t = child.transform();
        const Vector3 p = t.drawnLocalPosition();
        extent = std::max(extent, std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) +
                                      childExtent * turnOf(t.localRotation()) * largest(t.localScale()));
        draws = true;
    }
    return true;
}

// A cheap test that gives the same list as walking the object: true only when Walk would
// add nothing for it, because it is inactive or everything it and the few levels below it
// draw lies surely off the screen.
bool UIDrawList::SubtreeOffScreen(const GameObject& top, const UIAffine& parent, float parentReach) {
    if (!top.activeInHierarchy()) return true;
    float extent;
    bool draws;
    int budget = kBoundedObjects;
    if (!Reach(top, kBoundedLevels, budget, extent, draws) || !draws || extent == 0) return false;
    const Transform& t = top.transform();
    const Vector3 origin = parent.Apply(t.drawnLocalPosition());
    // How far a local vector can be stretched by the object's rotation and scale and then by
    // its parent's placement, with room to spare for rounding, also of far-off coordinates.
    const float radius = extent * turnOf(t.localRotation()) * largest(t.localScale()) * parentReach * 1.001f +
                         0.01f + 1e-5f * (std::fabs(origin.x) + std::fabs(origin.y));
    return !onScreen({origin.x - radius, origin.y - radius, origin.x + radius, origin.y + radius});
}

namespace {
// Draws onto another canvas darker: a pressed button.
class PressedCanvas final : public UICanvas {
public:
    explicit PressedCanvas(UICanvas& target) : target_(target) {}
    UIRect visibleRect() const override { return target_.visibleRect(); }
    void ClipToLayout(bool clip) override { target_.ClipToLayout(clip); }
    void FillQuad(const UIQuad& quad, Color color) override { target_.FillQuad(quad, darker(color)); }
    void DrawSprite(const UIAtlas& atlas, const std::string& name, const UIQuad& quad, const UIRect& uv,
                    Color color) override {
        target_.DrawSprite(atlas, name, quad, uv, darker(color));
    }
    void DrawText(const std::string& text, int fontSize, const UIBasis& basis, const UIRect& box,
                  TextAlignment alignment, Color color) override {
        target_.DrawText(text, fontSize, basis, box, alignment, darker(color));
    }

private:
    static Color darker(Color c) {
        constexpr float kShade = 0.72f;
        return {c.r * kShade, c.g * kShade, c.b * kShade, c.a};
    }
    UICanvas& target_;
};

bool underPressed(const GameObject* object) {
    for (; object; object = object->parent())
        if (const auto* listener = object->GetComponent<UIClickListener>();
            listener && listener->showsPressed())
            return true;
    return false;
}
}  // namespace

void UIDrawList::Draw(UICanvas& canvas) const {
    PressedCanvas pressed(canvas);
    const bool anyPressed = UIClickListener::AnyPressed();
    for (const ParticleItem& item : behind_) item.system->Draw(canvas, item.basis);
    const GameObject* ring = UIFocus::RingTarget();
    bool clipped = true;
    canvas.ClipToLayout(true);
    for (const WidgetItem& item : widgets_) {
        if (const bool beyond = item.widget->fillsWindow || item.widget->drawsBeyondLayout; beyond == clipped)
            canvas.ClipToLayout(clipped = !beyond);
        item.widget->Draw(anyPressed && underPressed(&item.widget->gameObject()) ? pressed : canvas,
                          item.basis);
        if (ring && &item.widget->gameObject() == ring) {
            UIFocus::DrawRing(canvas, item.basis, item.widget->localRect());
            ring = nullptr;
        }
    }
    canvas.ClipToLayout(true);
    for (const ParticleItem& item : front_) item.system->Draw(canvas, item.basis);
}

std::optional<Vector2> UIDrawList::CentreOf(const GameObject& object) const {
    for (const WidgetItem& item : widgets_)
        if (&item.widget->gameObject() == &object) {
            const UIRect r = item.widget->localRect();
            return item.basis.Map((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2);
        }
    return std::nullopt;
}

std::optional<Vector2> UIDrawList::LocalPoint(const GameObject& object, Vector2 layoutPoint) const {
    for (const WidgetItem& item : widgets_)
        if (Vector2 local; &item.widget->gameObject() == &object && item.basis.Unmap(layoutPoint, local))
            return local;
    return std::nullopt;
}

GameObject* UIDrawList::HitTest(Vector2 layoutPoint) const {
    // In the window's bars, what is drawn there (a backdrop that fills the window) and what
    // asks for their taps (a run's tap areas) take a tap. Beside the layout area nothing else
    // does, as it is cut off at the layout's edge; above and below it the rectangles still
    // decide, for the screens that slide in from there.
    const UIRect layout = UIViewport::layoutRect();
    const bool inBar = !layout.Contains(layoutPoint);
    const bool beside = layoutPoint.x < layout.xMin || layoutPoint.x > layout.xMax;
    using BarTaps = UIWidget::BarTaps;
    const BarTaps side = layoutPoint.x < 0 ? BarTaps::Left : BarTaps::Right;
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
        const UIWidget& widget = *it->widget;
        GameObject& object = widget.gameObject();
        const auto* listener = object.GetComponent<UIClickListener>();
        if (!listener || !listener->enabled()) continue;
        if (inBar && (widget.fillsWindow || widget.barTaps == side)) return &object;
        if (beside) continue;
        Vector2 local;
        if (it->basis.Unmap(layoutPoint, local) && widget.localRect().Contains(local)) return &object;
    }
    return nullptr;
}
