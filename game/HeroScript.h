#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/schedule/Routine.h"

class BoxCollider;
class GameObject;
class GodModeScript;
class InGameScript;
class ParallaxBgScript;
class SoundManager;
class Template;
class UILabel;
class UISprite;
class UISpriteAnimation;

// The drone, the scene object named "Hero". It reacts to its contacts (a coin flies to the
// counter, an obstacle kills it), plays its flying and crash animations, and begins every
// run: a fresh one from the start of the course, or a continuation after a save-me behind a
// real-time 3-2-1-"GO" countdown during which it cannot crash.
class HeroScript : public Component {
public:
    // Scene-wired.
    Ref<GodModeScript> godModeScript;  // the clearing zone; only its collider is switched
    Ref<ParallaxBgScript> _ParallaxBgScript;
    const Template* m_pfb_Coin = nullptr;  // the flying coin
    Ref<GameObject> m_CoinAniParent;       // the anchor near the coin counter
    Ref<InGameScript> _InGameScript;
    Ref<UISprite> sprite;
    Ref<UISpriteAnimation> animation;
    Ref<::BoxCollider> m_BoxCollider;  // qualified: the method BoxCollider() hides the class here
    Ref<SoundManager> _SoundManager;
    Ref<UILabel> m_lbl_CountDown;

    // True from a crash until the next Reset; polled by the screens every frame.
    bool isDeath = false;

    void Start() override;
    void OnTriggerEnter(GameObject& other) override;
    void OnCollisionEnter(GameObject& other) override;

    void updatePos(Vector3 pos);
    // Begins a run: a continuation when the stored continuation flag (isRePlayActive) is
    // set, and clears it; else a fresh run.
    void Reset();

    void FlyingAnimationPlay();
    void DeathAnimationPlay();
    // The continuation countdown, timed by the real-time clock.
    Routine ShowCountDown();
    void UpdateText(std::string count, Vector3 fromPos, Vector3 toPos, Vector3 scale, float fDelay);
    // Ends the drone's protection after the countdown and makes the first hop.
    void BoxCollider();
    // Brings hidden obstacles back once the course has moved 270 units down.
    Routine ShowObstacle();
    // The crash effect where `target` is.
    void ParticalEffect(GameObject& target);

private:
    Vector3 v3pos{};
    float PlayerDaiYPos = 0;
};
