#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UIViewport.h"

class UIDrawList;

// The top of a UI: the design resolution of UIViewport (720 x 1280 layout units, portrait,
// y up, origin at the centre), which the window scales uniformly into its area. The local
// positions and sizes of everything under the root are layout units. In world space the
// root maps the layout height onto 2 units (kWorldUnitsPerLayoutUnit), as a camera looking
// at the UI sees it; it sets its own scale for that when it wakes.
//
// Several roots may be live (a scene's and a persistent one's): they draw together, panels
// sorted by depth across all of them, and share the engine's tap receiver.
class UIRoot final : public Component {
public:
    static constexpr float kWorldUnitsPerLayoutUnit = 2.f / UIViewport::kLayoutHeight;

    ~UIRoot() override;
    void Awake() override;

    // The live roots, in the order they woke.
    static const std::vector<UIRoot*>& all();
    // Everything the active roots show now, in drawing order; valid until the next call.
    static const UIDrawList& Collect();
    // Hands a tap (layout units) to the topmost object with a click listener under it; on a
    // slider, the value goes where it landed first.
    static void DispatchTap(Vector2 layoutPoint);
    // Moves the slider that the pointer's press began on, if it did, to the drag's point.
    static void DispatchDrag(Vector2 layoutPoint);
};
