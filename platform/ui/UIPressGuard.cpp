#include "platform/ui/UIPressGuard.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UITweener.h"

namespace {
double now() {
    return Engine::current().realtimeSinceStartup();
}
}  // namespace

bool UIPressGuard::HoldsBack(const GameObject& button) {
    for (const GameObject* o = &button; o; o = o->parent())
        if (const auto* guard = o->GetComponent<UIPressGuard>(); guard && guard->holdsBack()) return true;
    return false;
}

bool UIPressGuard::holdsBack() const {
    return isActiveAndEnabled() && (stillSince_ < 0 || now() - stillSince_ < kSettleSeconds);
}

// Shown now: standing still from now unless a tween moves it.
void UIPressGuard::OnEnable() {
    stillSince_ = now();
}

// The tween's end is taken from its finish, the frame it reaches its place, whichever of
// the two components updates first.
bool UIPressGuard::moving() {
    bool moving = false;
    for (const auto& component : gameObject().components()) {
        auto* tween = dynamic_cast<UITweener*>(component.get());
        if (!tween || !tween->enabled() || tween->style != UITweener::Style::Once) continue;
        moving = true;
        if (awaitsTweenEnd_) continue;
        awaitsTweenEnd_ = true;
        tween->AddOnFinished(
            [self = Ref<UIPressGuard>(this)] {
                if (UIPressGuard* guard = self.get()) guard->settled();
            },
            true);
    }
    return moving;
}

void UIPressGuard::settled() {
    awaitsTweenEnd_ = false;
    stillSince_ = now();
}

void UIPressGuard::Update() {
    if (moving())
        stillSince_ = -1;
    else if (stillSince_ < 0)
        stillSince_ = now();
}
