#include "platform/ui/UIRoot.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIDrawList.h"

namespace {
std::vector<UIRoot*>& registry() {
    static std::vector<UIRoot*> roots;
    return roots;
}
}  // namespace

UIRoot::~UIRoot() {
    std::erase(registry(), this);
}

void UIRoot::Awake() {
    const float s = kWorldUnitsPerLayoutUnit;
    transform().setLocalScale({s, s, s});
    registry().push_back(this);
    Engine::current().setTapHandler(&UIRoot::DispatchTap);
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
    if (GameObject* hit = Collect().HitTest(layoutPoint)) hit->GetComponent<UIClickListener>()->Click();
}
