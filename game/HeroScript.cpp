/*
 * Runs the drone from crash to new start. Physics callbacks report its contacts, and a crash
 * switches its collider off until a new run arms it again. Reset then chooses by the stored flag:
 * a fresh run arms the collider at once, while a continuation first goes through the countdown.
 * The end of that countdown arms the collider, makes a hop and starts the wait that brings the
 * obstacles back. Other parts of the game hear of a new run through messages on the bus.
 */
#include "game/HeroScript.h"

#include "audio/SoundManager.h"
#include "game/CrashEffect.h"
#include "game/GodModeScript.h"
#include "game/InGameScript.h"
#include "game/ParallaxBgScript.h"
#include "messaging/MessageBus.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAnimation.h"
#include "storage/Settings.h"
#include "ui/CountdownStep.h"
#include "util/UtilCore.h"

namespace {
// The countdown shows four texts, so it lasts 4 x 0.5 = 2 seconds.
constexpr float kCountdownStep = 0.5f;
constexpr float kObstacleReturnDistance = 270;
// The propellers turn fast enough to read as spinning, not as a slide show.
constexpr int kPropellerFramesPerSecond = 20;

void send(GameMessageType type) {
    GameMessage message;
    message.Type = type;
    MessageBus::Instance().SendMessage(message);
}
}  // namespace

void HeroScript::Start() {
    // Saved before Reset below, which puts the drone back to this position at every run.
    v3pos = transform().localPosition();
    // A continuation is bought and begun within one scene; a flag still stored when the
    // scene starts was left by a run that ended (killed or quit) in the moment between.
    Settings::get().isRePlayActive(false);
    // With the flag just cleared, this takes the branch for a fresh run.
    Reset();
}

void HeroScript::OnTriggerEnter(GameObject& other) {
    Util::Log(" other : ", other.name());
    if (!other.CompareTag("Coin")) return;
    _ParallaxBgScript->runTally().coinsPicked += 1;

    // The copy is placed at the coin's world position, so it starts where the coin was although
    // its parent is the anchor by the counter.
    GameObject* flying = m_pfb_Coin->Instantiate(m_CoinAniParent.get());
    flying->transform().setPosition(other.transform().position());
    flying->transform().setLocalScale(Vector3::one());
    // To the anchor itself: the copy is its child, so the anchor is its local origin. The
    // flight is on game time, as its end (the copy's destruction) is: a pause holds it.
    UITweener* flight[] = {TweenPosition::Begin(*flying, 1.0f, Vector3::zero()),
                           TweenRotation::Begin(*flying, 0.5f, Quaternion{0, 360, 0, 0}),
                           TweenScale::Begin(*flying, 1.0f, Vector3::one() * 0.5f)};
    flight[1]->style = UITweener::Style::PingPong;
    flight[2]->method = UITweener::Method::EaseInOut;
    for (UITweener* tween : flight) tween->ignoreTimeScale = false;
    _SoundManager->PlayAudio(SoundManager::PIN_DROP_SOUND);
    // The move and the shrinking take 1 second, so the copy lives 0.1 seconds beyond its arrival.
    // The rotation needs 0.5 seconds each way and fits in once there and back.
    Object::Destroy(flying, 1.1f);
}

void HeroScript::OnCollisionEnter(GameObject& other) {
    if (!other.CompareTag("Obstacle")) return;
    Util::Log("-------- Death ----------");
    isDeath = true;
    // Off from here on, so the sinking drone cannot crash a second time. Reset turns it on for a
    // fresh run, BoxCollider() for a continuation.
    m_BoxCollider->setEnabled(false);
    DeathAnimationPlay();
    ParticalEffect(other);
    other.SetActive(false);
    _SoundManager->PlayAudio(SoundManager::INCORRECT_SOUND);
    // On this object, which stays active: the drone sinks for a second, then hangs.
    StartRoutine(_InGameScript->StopFallDown(1.0f));
}

void HeroScript::updatePos(Vector3 pos) {
    transform().setLocalPosition(pos);
}

// In a continuation the course is left where it is and the collider stays off, as the crash left
// it; only a fresh run calls ReSet on the flight controller. Both messages at the end go out in
// either case.
void HeroScript::Reset() {
    transform().setLocalPosition(v3pos);
    isDeath = false;
    FlyingAnimationPlay();
    Settings& settings = Settings::get();
    if (settings.isRePlayActive()) {
        Util::Log("isRePlayActive 3");
        // The propellers stand still while the drone pulses; BoxCollider() starts them again.
        animation->setEnabled(false);
        TweenScale* pulse = TweenScale::Begin(gameObject(), 0.5f, Vector3::one() * 1.4f);
        pulse->method = UITweener::Method::Linear;
        pulse->style = UITweener::Style::PingPong;
        StartRoutine(ShowCountDown());
        settings.isRePlayActive(false);
    } else {
        m_BoxCollider->setEnabled(true);
        _InGameScript->ReSet();
    }
    send(GameMessageType::COIN_RESET);
    send(GameMessageType::OBSTACLE_SHOW);
}

void HeroScript::FlyingAnimationPlay() {
    sprite->spriteName = "Drone_1";
    animation->setNamePrefix("Drone_");
    animation->framesPerSecond = kPropellerFramesPerSecond;
    animation->loop = true;
    animation->Play();
}

void HeroScript::DeathAnimationPlay() {
    animation->ResetToBeginning();
    sprite->spriteName = "DroneDeath_1";
    animation->setNamePrefix("DroneDeath_");
    animation->framesPerSecond = 10;
    animation->loop = false;
    animation->Play();
}

// The clearing zone is on for the first step only, 0.5 seconds, yet the drone's own collider stays
// off for all four. The waits use real time, so a changed or stopped game time does not stretch
// the countdown.
Routine HeroScript::ShowCountDown() {
    const Vector3 fromPos{0, 0, 0};
    const Vector3 toPos{0, 100, 1};
    const Vector3 scale{0.5f, 0.5f, 1};
    const Ref<::BoxCollider> zone = godModeScript->GetComponent<::BoxCollider>();

    zone->setEnabled(true);
    m_lbl_CountDown->gameObject().SetActive(true);
    UpdateText(CountdownStep::kTexts[0], fromPos, toPos, scale, kCountdownStep);
    co_await WaitForSecondsRealtime(kCountdownStep);

    UpdateText(CountdownStep::kTexts[1], fromPos, toPos, scale, kCountdownStep);
    zone->setEnabled(false);
    co_await WaitForSecondsRealtime(kCountdownStep);

    UpdateText(CountdownStep::kTexts[2], fromPos, toPos, scale, kCountdownStep);
    co_await WaitForSecondsRealtime(kCountdownStep);

    UpdateText(CountdownStep::kTexts[3], fromPos, toPos, scale, kCountdownStep);
    co_await WaitForSecondsRealtime(kCountdownStep);

    m_lbl_CountDown->gameObject().SetActive(false);
    BoxCollider();
    // The reference height for ShowObstacle, so it has to be set before that routine starts.
    PlayerDaiYPos = _ParallaxBgScript->transform().localPosition().y;
    StartRoutine(ShowObstacle());
}

void HeroScript::UpdateText(std::string count, Vector3 fromPos, Vector3 toPos, Vector3 scale, float fDelay) {
    CountdownStep::Show(*m_lbl_CountDown, std::move(count), fromPos, toPos, scale, fDelay);
}

void HeroScript::BoxCollider() {
    CancelInvoke("BoxCollider");
    Util::Log(" ++++++++++++ BoxCollider");
    animation->setEnabled(true);
    // The drone keeps the scale its pulse has reached.
    if (auto* pulse = GetComponent<TweenScale>()) pulse->setEnabled(false);
    m_BoxCollider->setEnabled(true);
    _InGameScript->LeftButtonOnTap(nullptr);
}

// The course moves down as the drone climbs, so its y falls. With a reference of -1000 the loop
// waits while y is above -1270 and sends the message once it is -1270 or lower.
Routine HeroScript::ShowObstacle() {
    while (PlayerDaiYPos - kObstacleReturnDistance < _ParallaxBgScript->transform().localPosition().y)
        co_await WaitForFrame{};
    send(GameMessageType::OBSTACLE_SHOW);
}

void HeroScript::ParticalEffect(GameObject& target) {
    CrashEffect::PlayAt(target);
}
