#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIViewport.h"

// A game screen with one button over the whole layout that counts its taps in `taps`.
inline void createTapCountingScreen(int& taps) {
    GameObject* root = GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UIPanel>()->depth = 50;
    auto* button = GameObject::Create("Play", root)->AddComponent<UIColorRect>();
    button->width = UIViewport::kLayoutWidth;
    button->height = UIViewport::kLayoutHeight;
    UIClickListener::Get(button->gameObject()).onClick.push_back([&taps](GameObject*) { ++taps; });
}

// Where the UI shows this text now (layout units), if it does.
inline std::optional<Vector2> whereShown(const std::string& text) {
    for (const auto& item : UIRoot::Collect().widgets())
        if (const auto* label = dynamic_cast<const UILabel*>(item.widget); label && label->text == text)
            return item.basis.origin;
    return std::nullopt;
}
