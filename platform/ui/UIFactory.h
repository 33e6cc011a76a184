#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

class UIColorRect;
class UILabel;

// Builds the widgets of a panel made in code (the platform's own overlays): each on a new
// child object of `parent`, at a local position in layout units.
class UIFactory {
public:
    template <class W>
    static W* Widget(GameObject& parent, const char* name, Vector3 position, int width, int height,
                     int depth) {
        GameObject* object = GameObject::Create(name, &parent);
        object->transform().setLocalPosition(position);
        W* w = object->AddComponent<W>();
        w->width = width;
        w->height = height;
        w->depth = depth;
        return w;
    }

    // The top of an overlay: a UI root whose panel draws at `depth`, on an object that
    // survives scene loads.
    static GameObject* PersistentPanel(const char* name, int depth);
    static UIColorRect* Rect(GameObject& parent, const char* name, Vector3 position, int width, int height,
                             int depth, Color color);
    // A line of text as wide as the layout, less a margin; the object is named after the text.
    static UILabel* Label(GameObject& parent, const char* text, Vector3 position, int fontSize, int depth,
                          Color color);
};
