#pragma once
#include "platform/core/Math.h"

class Transform;

// Value types of the toolkit's 2-D geometry. Layout space: layout units, y up, origin at
// the centre of the design resolution.

struct UIRect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool Contains(Vector2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
    bool Overlaps(const UIRect& o) const {
        return xMin < o.xMax && o.xMin < xMax && yMin < o.yMax && o.yMin < yMax;
    }
};

// Four corners in layout space: bottom-left, bottom-right, top-right, top-left of the
// local rectangle they came from (mirrored or turned when the transform is).
struct UIQuad {
    Vector2 bl, br, tr, tl;
    UIRect bounds() const;
};

// Where an object's local x/y plane lands in layout space: local (x, y) maps to
// origin + x * axisX + y * axisY. Rotations out of the plane shorten the axes.
struct UIBasis {
    Vector2 origin;
    Vector2 axisX{1, 0}, axisY{0, 1};

    Vector2 Map(float x, float y) const {
        return {origin.x + x * axisX.x + y * axisY.x, origin.y + x * axisX.y + y * axisY.y};
    }
    UIQuad Map(const UIRect& local) const {
        return {Map(local.xMin, local.yMin), Map(local.xMax, local.yMin), Map(local.xMax, local.yMax),
                Map(local.xMin, local.yMax)};
    }
    // The local point that maps to `p`; false when the plane is seen edge-on.
    bool Unmap(Vector2 p, Vector2& local) const;
};

// An object's placement relative to its UI root: a 3-D linear part (columns) and a
// translation, composed down the object tree.
struct UIAffine {
    Vector3 columnX{1, 0, 0}, columnY{0, 1, 0}, columnZ{0, 0, 1};
    Vector3 translation{};

    static UIAffine Local(const Transform& transform);
    Vector3 Apply(Vector3 v) const { return ApplyLinear(v) + translation; }
    Vector3 ApplyLinear(Vector3 v) const { return columnX * v.x + columnY * v.y + columnZ * v.z; }
    friend UIAffine operator*(const UIAffine& parent, const UIAffine& child);
    UIBasis basis() const;
};

enum class TextAlignment { Left, Center, Right };
