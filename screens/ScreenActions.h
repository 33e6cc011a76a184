#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/UIClickListener.h"

class Loop_BG_Sound_Manager;

// What the screen components do to their objects: tap wiring, showing and hiding, jumps and
// slides, and finding the persistent music player.
class ScreenActions {
public:
    ScreenActions() = delete;

    // Adds `handler` of `owner` to the button's tap handlers, after those it already has. The
    // handler is skipped once the owner is gone. An unset button is a MissingReferenceError.
    template <class T>
    static void AddTapHandler(const Ref<GameObject>& button, T& owner, void (T::*handler)(GameObject*)) {
        UIClickListener::Get(*button).onClick.push_back([self = Ref<T>(&owner), handler](GameObject* go) {
            if (T* target = self.get()) (target->*handler)(go);
        });
    }

    // Active in the scene, counting its parents; an unset or destroyed object is not shown.
    static bool IsShown(const Ref<GameObject>& object);
    static void Show(const Ref<GameObject>& object) { object->SetActive(true); }
    static void Hide(const Ref<GameObject>& object) { object->SetActive(false); }

    // A linear position tween of the local position to `position`; 0 s jumps there at once.
    static void MoveTo(GameObject& object, Vector3 position, float duration);
    // Puts the object at local (0, kSlideInFrom, 0) and slides it down to (0, 0, 0) in 0.5 s.
    static constexpr float kSlideInFrom = 800;
    static void SlideIn(GameObject& object);

    // The music player on the persistent "LoopBGSoundManager", or null when there is none.
    static Loop_BG_Sound_Manager* FindMusicPlayer();
};
