/*
 * Visibility, movement and lookup helpers for the screens; SlideIn builds on MoveTo, which starts
 * the tween.
 */
#include "screens/ScreenActions.h"

#include "audio/Loop_BG_Sound_Manager.h"
#include "platform/ui/TweenPosition.h"

// A destroyed object yields null from get(), so it is tested before use.
bool ScreenActions::IsShown(const Ref<GameObject>& object) {
    const GameObject* go = object.get();
    return go && go->activeInHierarchy();
}

void ScreenActions::MoveTo(GameObject& object, Vector3 position, float duration) {
    TweenPosition* tween = TweenPosition::Begin(object, duration, position);
    tween->method = UITweener::Method::Linear;
}

void ScreenActions::SlideIn(GameObject& object) {
    // Placed above first, so that the tween has a distance to cover.
    object.transform().setLocalPosition({0, kSlideInFrom, 0});
    MoveTo(object, {0, 0, 0}, 0.5f);
}

Loop_BG_Sound_Manager* ScreenActions::FindMusicPlayer() {
    GameObject* player = GameObject::Find("LoopBGSoundManager");
    return player ? player->GetComponent<Loop_BG_Sound_Manager>() : nullptr;
}
