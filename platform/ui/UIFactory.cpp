/*
 * Assembles overlays in code: a caller makes a panel root, then passes it, or an object below it,
 * as the parent of the widgets. Each call adds the component first and then sets its fields.
 */
#include "platform/ui/UIFactory.h"

#include "platform/ui/UIColorRect.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIViewport.h"

GameObject* UIFactory::PersistentPanel(const char* name, int depth) {
    GameObject* root = GameObject::Create(name);
    GameObject::DontDestroyOnLoad(root);
    root->AddComponent<UIRoot>();
    // Panel depth sorts before widget depth, so a widget's own depth ranks it only within its
    // panel.
    root->AddComponent<UIPanel>()->depth = depth;
    return root;
}

UIColorRect* UIFactory::Rect(GameObject& parent, const char* name, Vector3 position, int width, int height,
                             int depth, Color color) {
    UIColorRect* r = Widget<UIColorRect>(parent, name, position, width, height, depth);
    r->color = color;
    return r;
}

UILabel* UIFactory::Label(GameObject& parent, const char* text, Vector3 position, int fontSize, int depth,
                          Color color) {
    UILabel* l =
        Widget<UILabel>(parent, text, position, UIViewport::kLayoutWidth - 40, fontSize * 3 / 2, depth);
    l->text = text;
    l->fontSize = fontSize;
    l->color = color;
    return l;
}
