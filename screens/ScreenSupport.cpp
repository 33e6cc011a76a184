/*
 * Visibility, movement and lookup helpers for the screens; SlideIn builds on MoveTo, which starts
 * a linear tween.
 */
#include "screens/ScreenSupport.h"

#include "audio/Loop_BG_Sound_Manager.h"
#include "platform/ui/TweenPosition.h"

bool ScreenSupport::IsShown(const Ref<GameObject>& object) {
    const GameObject* go = object.get();
    return go && go->activeInHierarchy();
}

void ScreenSupport::MoveTo(GameObject& object, Vector3 position, float duration) {
    TweenPosition* tween = TweenPosition::Begin(object, duration, position);
    tween->method = UITweener::Method::Linear;
}

void ScreenSupport::SlideIn(GameObject& object) {
    // Starting 800 units up and arriving in 0.5 s makes a steady 1600 units per second.
    object.transform().setLocalPosition({0, 800, 0});
    MoveTo(object, {0, 0, 0}, 0.5f);
}

Loop_BG_Sound_Manager* ScreenSupport::FindMusicPlayer() {
    GameObject* player = GameObject::Find("LoopBGSoundManager");
    return player ? player->GetComponent<Loop_BG_Sound_Manager>() : nullptr;
}
