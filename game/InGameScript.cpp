#include "game/InGameScript.h"

#include <algorithm>

#include "ads/AdController.h"
#include "audio/Loop_BG_Sound_Manager.h"
#include "audio/SoundManager.h"
#include "game/HeroScript.h"
#include "game/ParallaxBgScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UIWidget.h"

namespace {
constexpr float kHopStepDelay = 0.08f;
constexpr float kLockoutStep = 0.1f;
constexpr float kDuckedMusicVolume = 0.3f;
}  // namespace

void InGameScript::Start() {
    UIClickListener::Get(*m_LeftButton).onClick.push_back([this](GameObject* go) { LeftButtonOnTap(go); });
    UIClickListener::Get(*m_RightButton).onClick.push_back([this](GameObject* go) { RightButtonOnTap(go); });
    v3ParllexaPos = m_ParllexaPlatForm->transform().localPosition();
    // The game runs without music ducking when it was started without the menu's player.
    if (GameObject* music = GameObject::Find("LoopBGSoundManager"))
        loop_BG_Sound_Manager = music->GetComponent<Loop_BG_Sound_Manager>();
    fHalfWidth = static_cast<float>(m_Widget->width - _HeroScript->sprite->width) * 0.5f;
    if (AdController::Instance && AdController::Instance->bannerView) AdController::Instance->HideBannerAd();
}

void InGameScript::Update() {
    if (Input::GetKeyDown(KeyCode::LeftArrow)) UpdateHero(true);
    if (Input::GetKeyDown(KeyCode::RightArrow)) UpdateHero(false);
}

void InGameScript::LeftButtonOnTap(GameObject* /*go*/) {
    UpdateHero(true);
}

void InGameScript::RightButtonOnTap(GameObject* /*go*/) {
    UpdateHero(false);
}

void InGameScript::UpdateHero(bool bLeft) {
    if (_DroneGameOverScript->PauseScreenShows()) return;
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
}

void InGameScript::UpdateMoveUpPos() {
    if (!_HeroScript->isDeath) {
        const float dx = static_cast<float>(arrPosX.at(index));
        const float dy = static_cast<float>(arrPosY.at(index));
        Vector3 hero = m_Hero->transform().localPosition();
        Vector3 course = m_ParllexaPlatForm->transform().localPosition();

        if (isLeftMove) hero.x -= dx;
        if (isRightMove) hero.x += dx;
        hero.x = std::clamp(hero.x, -fHalfWidth, fHalfWidth);
        // Above the upper limit the climb is shown by the course moving down instead.
        if (hero.y < static_cast<float>(HeroUpperLimit)) {
            hero.y += dy;
        } else {
            hero.y = static_cast<float>(HeroUpperLimit);
            course.y -= dy;
        }
        _HeroScript->updatePos(hero);
        _ParallaxBgScript->updatePos(course);

        ++index;
        if (index < static_cast<int>(arrPosY.size())) {
            Invoke("UpdateMoveUpPos", kHopStepDelay, &InGameScript::UpdateMoveUpPos);
            return;
        }
        index = 0;
        isLeftMove = false;
        isRightMove = false;
        nextYValue = 1;
        CancelInvoke("UpdateMoveUpPos");
    }
    indexDouwn = static_cast<int>(arrPosY.size()) - 1;
    Invoke("UpdateFallDownPos", 0, &InGameScript::UpdateFallDownPos);
}

void InGameScript::UpdateFallDownPos() {
    if (indexDouwn >= 1) {
        nextYValue = arrDounwPosY.at(indexDouwn);
        --indexDouwn;
    } else {
        nextYValue = arrDounwPosY.front();
    }
    Vector3 hero = m_Hero->transform().localPosition();
    Vector3 course = m_ParllexaPlatForm->transform().localPosition();
    const auto lower = static_cast<float>(HeroLowerLimit);
    // A fall first scrolls the climbed course back to its resting height 0.
    if (course.y < 0) {
        course.y = std::min(course.y + static_cast<float>(nextYValue), 0.f);
    } else if (hero.y > lower) {
        hero.y = std::max(hero.y - static_cast<float>(nextYValue), lower);
    }
    _HeroScript->updatePos(hero);
    _ParallaxBgScript->updatePos(course);

    if (course.y == 0 && hero.y == lower)
        CancelInvoke("UpdateFallDownPos");
    else
        Invoke("UpdateFallDownPos", kHopStepDelay, &InGameScript::UpdateFallDownPos);
}

Routine InGameScript::StopFallDown(float delay) {
    co_await WaitForSeconds(delay);
    CancelInvoke("UpdateFallDownPos");
}

Routine InGameScript::DecreaseTime() {
    co_await WaitForSeconds(kLockoutStep);
    if (iSoundDelay > 0) {
        iSoundDelay -= kLockoutStep;
        StartRoutine(DecreaseTime());
    }
}

void InGameScript::ReSet() {
    m_ParllexaPlatForm->transform().setLocalPosition(v3ParllexaPos);
    _ParallaxBgScript->Reset();
}
