#include "platform/ui/UIGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

UIRect UIQuad::bounds() const {
    return {std::min({bl.x, br.x, tr.x, tl.x}), std::min({bl.y, br.y, tr.y, tl.y}),
            std::max({bl.x, br.x, tr.x, tl.x}), std::max({bl.y, br.y, tr.y, tl.y})};
}

bool UIBasis::Unmap(Vector2 p, Vector2& local) const {
    const float det = axisX.x * axisY.y - axisY.x * axisX.y;
    // The area of a local unit square in layout units: below a millionth the plane is edge-on
    // (a quarter turn out of the plane leaves rounding noise of about 1e-7).
    if (std::fabs(det) < 1e-6f) return false;
    const float dx = p.x - origin.x;
    const float dy = p.y - origin.y;
    local = {(dx * axisY.y - dy * axisY.x) / det, (axisX.x * dy - axisX.y * dx) / det};
    return true;
}

UIAffine UIAffine::Local(const Transform& transform) {
    const Quaternion r = transform.localRotation();
    const Vector3 s = transform.localScale();
    return {r * Vector3{s.x, 0, 0}, r * Vector3{0, s.y, 0}, r * Vector3{0, 0, s.z},
            transform.drawnLocalPosition()};
}

UIAffine operator*(const UIAffine& parent, const UIAffine& child) {
    return {parent.ApplyLinear(child.columnX), parent.ApplyLinear(child.columnY),
            parent.ApplyLinear(child.columnZ), parent.Apply(child.translation)};
}

UIBasis UIAffine::basis() const {
    return {{translation.x, translation.y}, {columnX.x, columnX.y}, {columnY.x, columnY.y}};
}
