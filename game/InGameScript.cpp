/*
 * Moves the drone and the course in timed steps and aims their drawn positions at the step to
 * come. A tap goes through UpdateHero, which cancels the running chain and starts the hop; the
 * last hop step starts the fall, which schedules itself until both rest heights are reached. The
 * same pure functions, hopped and fallen, compute the step being made and the forecast of the next
 * one. A crash is noticed at the next hop step, which turns into a fall that StopFallDown later
 * ends.
 */
#include "game/InGameScript.h"

#include <algorithm>

#include "ads/AdController.h"
#include "audio/Loop_BG_Sound_Manager.h"
#include "audio/SoundManager.h"
#include "game/HeroScript.h"
#include "game/ParallaxBgScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UIWidget.h"

namespace {
constexpr float kLockoutStep = 0.1f;
constexpr float kDuckedMusicVolume = 0.3f;
}  // namespace

// Made here rather than in Start, since HeroScript::Start can call ReSet, which uses courseDrawn_
// without checking it.
void InGameScript::Awake() {
    heroDrawn_.emplace(m_Hero->transform());
    courseDrawn_.emplace(m_ParllexaPlatForm->transform());
}

void InGameScript::Start() {
    UIClickListener::Get(*m_LeftButton).onClick.push_back([this](GameObject* go) { LeftButtonOnTap(go); });
    UIClickListener::Get(*m_RightButton).onClick.push_back([this](GameObject* go) { RightButtonOnTap(go); });
    v3ParllexaPos = m_ParllexaPlatForm->transform().localPosition();
    // The game runs without music ducking when it was started without the menu's player.
    if (GameObject* music = GameObject::Find("LoopBGSoundManager"))
        loop_BG_Sound_Manager = music->GetComponent<Loop_BG_Sound_Manager>();
    // Half the drone's width is taken off so that its edge, not its centre, stops at the border:
    // an area of 720 and a sprite of 100 give 310.
    fHalfWidth = static_cast<float>(m_Widget->width - _HeroScript->sprite->width) * 0.5f;
    if (AdController::Instance && AdController::Instance->bannerView) AdController::Instance->HideBannerAd();
}

void InGameScript::Update() {
    if (Input::GetKeyDown(KeyCode::LeftArrow)) UpdateHero(true);
    if (Input::GetKeyDown(KeyCode::RightArrow)) UpdateHero(false);
    const double now = Engine::current().time().time;
    heroDrawn_->Apply(now);
    courseDrawn_->Apply(now);
}

void InGameScript::LeftButtonOnTap(GameObject* /*go*/) {
    UpdateHero(true);
}

void InGameScript::RightButtonOnTap(GameObject* /*go*/) {
    UpdateHero(false);
}

void InGameScript::UpdateHero(bool bLeft) {
    if (_DroneGameOverScript->PauseScreenShows()) return;
    // The lockout limits the sound only; a tap during it still starts a hop.
    if (iSoundDelay <= 0) {
        iSoundDelay = SOUND_DELAY;
        _SoundManager->PlayAudio(SoundManager::CORRECT_SOUND);
        StartRoutine(DecreaseTime());
    }
    if (loop_BG_Sound_Manager) loop_BG_Sound_Manager->SetVolume(kDuckedMusicVolume);
    isLeftMove = bLeft;
    isRightMove = !bLeft;
    CancelInvoke("UpdateFallDownPos");
    CancelInvoke("UpdateMoveUpPos");
    index = 0;
    Invoke("UpdateMoveUpPos", 0, &InGameScript::UpdateMoveUpPos);
    // The old aim belonged to a step just cancelled; kept, it would draw both objects moving
    // towards a place they are never set to.
    holdDrawn();
}

InGameScript::Placement InGameScript::placement() const {
    return {m_Hero->transform().localPosition(), m_ParllexaPlatForm->transform().localPosition()};
}

InGameScript::Placement InGameScript::hopped(Placement from, int step) const {
    const auto dx = static_cast<float>(arrPosX.at(step));
    const auto dy = static_cast<float>(arrPosY.at(step));
    Placement to = from;
    if (isLeftMove) to.hero.x -= dx;
    if (isRightMove) to.hero.x += dx;
    to.hero.x = std::clamp(to.hero.x, -fHalfWidth, fHalfWidth);
    // Above the upper limit the climb is shown by the course moving down instead.
    if (to.hero.y < static_cast<float>(HeroUpperLimit)) {
        to.hero.y += dy;
    } else {
        to.hero.y = static_cast<float>(HeroUpperLimit);
        to.course.y -= dy;
    }
    return to;
}

InGameScript::Placement InGameScript::fallen(Placement from, int distance) {
    Placement to = from;
    const auto lower = static_cast<float>(HeroLowerLimit);
    // A fall first scrolls the climbed course back to its resting height 0.
    if (to.course.y < 0)
        to.course.y = std::min(to.course.y + static_cast<float>(distance), 0.f);
    else if (to.hero.y > lower)
        to.hero.y = std::max(to.hero.y - static_cast<float>(distance), lower);
    return to;
}

int InGameScript::fallDistance(int fallIndex) {
    return fallIndex >= 1 ? arrDounwPosY.at(fallIndex) : arrDounwPosY.front();
}

void InGameScript::moveTo(Placement to) {
    _HeroScript->updatePos(to.hero);
    _ParallaxBgScript->updatePos(to.course);
}

void InGameScript::aimAt(Placement next, float delay) {
    const double now = Engine::current().time().time;
    // A fall that StopFallDown ends first takes no further step.
    if (fallStopsAt_ && *fallStopsAt_ < now + delay) {
        holdDrawn();
        return;
    }
    heroDrawn_->Aim(next.hero, now, now + delay);
    courseDrawn_->Aim(next.course, now, now + delay);
}

void InGameScript::holdDrawn() {
    heroDrawn_->Hold();
    courseDrawn_->Hold();
}

void InGameScript::UpdateMoveUpPos() {
    // After a crash the remaining hop steps are skipped and the fall begins directly.
    if (!_HeroScript->isDeath) {
        const Placement to = hopped(placement(), index);
        moveTo(to);
        ++index;
        if (index < static_cast<int>(arrPosY.size())) {
            Invoke("UpdateMoveUpPos", kStepDelay, &InGameScript::UpdateMoveUpPos);
            // The forecast starts from the position just set, so the next step lands where the
            // drawing arrives.
            aimAt(hopped(to, index), kStepDelay);
            return;
        }
        index = 0;
        isLeftMove = false;
        isRightMove = false;
        nextYValue = 1;
        CancelInvoke("UpdateMoveUpPos");
    }
    // Starts at 11, so the fall's steps are 7, 8, 9 and so on up to 25, which then repeats.
    indexDouwn = static_cast<int>(arrPosY.size()) - 1;
    Invoke("UpdateFallDownPos", 0, &InGameScript::UpdateFallDownPos);
    // With no delay the drawn offset is zero at this moment and the full first step at any later
    // time.
    aimAt(fallen(placement(), fallDistance(indexDouwn)), 0);
}

void InGameScript::UpdateFallDownPos() {
    nextYValue = fallDistance(indexDouwn);
    if (indexDouwn >= 1) --indexDouwn;
    const Placement to = fallen(placement(), nextYValue);
    moveTo(to);

    // Exact comparison works because fallen() clamps to these very values.
    if (to.course.y == 0 && to.hero.y == static_cast<float>(HeroLowerLimit)) {
        CancelInvoke("UpdateFallDownPos");
        holdDrawn();
    } else {
        Invoke("UpdateFallDownPos", kStepDelay, &InGameScript::UpdateFallDownPos);
        aimAt(fallen(to, fallDistance(indexDouwn)), kStepDelay);
    }
}

Routine InGameScript::StopFallDown(float delay) {
    // Lets aimAt recognise a step that would come after the stop and draw no movement towards it.
    fallStopsAt_ = Engine::current().time().time + delay;
    co_await WaitForSeconds(delay);
    fallStopsAt_.reset();
    CancelInvoke("UpdateFallDownPos");
    holdDrawn();
}

Routine InGameScript::DecreaseTime() {
    co_await WaitForSeconds(kLockoutStep);
    if (iSoundDelay > 0) {
        // Ten steps of 0.1 take 0.95 below zero, so the tap sound can return about a second after
        // it last played.
        iSoundDelay -= kLockoutStep;
        StartRoutine(DecreaseTime());
    }
}

void InGameScript::ReSet() {
    m_ParllexaPlatForm->transform().setLocalPosition(v3ParllexaPos);
    // Without this the course would keep its old drawn offset until the next Apply noticed the
    // move.
    courseDrawn_->Hold();
    _ParallaxBgScript->Reset();
}
