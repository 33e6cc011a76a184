#pragma once
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UIGeometry.h"

class GameObject;
class ParticleSystem;
class UICanvas;
class UIRoot;
class UIWidget;

// What the UI roots show, gathered from their active objects in drawing order: widgets by
// panel depth, then by widget depth, then in tree order; particles by sorting layer and
// order. The same order decides which object takes a tap. Widgets wholly outside the
// layout area (the only area a canvas shows) are left out, unless they may draw beyond
// their rectangle (labels) or their object takes taps, so drawing and hit testing are what
// they would be with them.
class UIDrawList {
public:
    struct WidgetItem {
        const UIWidget* widget;
        UIBasis basis;
        int panelDepth, panelIndex, depth;
    };
    struct ParticleItem {
        const ParticleSystem* system;
        UIBasis basis;
        int order;
    };

    void Build(const std::vector<UIRoot*>& roots);

    // Back to front.
    const std::vector<WidgetItem>& widgets() const { return widgets_; }
    const std::vector<ParticleItem>& particlesInFront() const { return front_; }

    // With the focus ring (UIFocus) right after the focused button's own widget.
    void Draw(UICanvas& canvas) const;
    // The topmost object with an enabled click listener whose own widget holds the point.
    GameObject* HitTest(Vector2 layoutPoint) const;
    // The centre of the object's own widget in layout units, where a tap meant for it goes;
    // none when the object has no widget in the list.
    std::optional<Vector2> CentreOf(const GameObject& object) const;
    // A layout point in the local units of the object's own widget; none when the object
    // has no widget in the list.
    std::optional<Vector2> LocalPoint(const GameObject& object, Vector2 layoutPoint) const;

private:
    struct Panel {
        int depth, index;
    };
    void Walk(const GameObject& object, const UIAffine& placement, Panel panel);
    static bool SubtreeOffScreen(const GameObject& top, const UIAffine& parent, float parentReach);
    static bool Reach(const GameObject& object, int levels, int& budget, float& extent, bool& draws);

    std::vector<WidgetItem> widgets_;
    std::vector<ParticleItem> behind_;
    std::vector<ParticleItem> front_;
    int panelCount_ = 0;
};
