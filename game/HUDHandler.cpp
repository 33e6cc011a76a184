/*
 * Adds a coin to the stored total as soon as a pickup message arrives, and lets the label and icon
 * follow in a delayed routine.
 */
#include "game/HUDHandler.h"

#include "platform/core/GameObject.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UILabel.h"
#include "storage/SaturatingCount.h"
#include "storage/Settings.h"
#include "ui/TweenLabelCounter.h"

void HUDHandler::Start() {
    TweenLabelCounter::Begin(m_lbl_CoinCount->gameObject(), 0, Settings::get().iCoin());
}

void HUDHandler::HandleMessage(GameMessage message) {
    if (message.Type != GameMessageType::UPDATE_COIN_COUNT) return;
    Settings& settings = Settings::get();
    settings.iCoin(SaturatingCount::Add(settings.iCoin(), 1));
    StartRoutine(PlayCoinAnimation());
}

Routine HUDHandler::PlayCoinAnimation() {
    // About when the flying coin reaches the counter.
    co_await WaitForSeconds(0.9f);
    // The total is read after the wait, so pickups made during those 0.9 seconds are already in
    // the number counted to.
    TweenLabelCounter::Begin(m_lbl_CoinCount->gameObject(), 0.2f, Settings::get().iCoin());
    TweenScale::Begin(*m_CoinImage, 0.2f, Vector3::one() * 1.15f)->method = UITweener::Method::EaseInOut;
    co_await WaitForSeconds(0.2f);
    TweenScale::Begin(*m_CoinImage, 0.1f, Vector3::one())->method = UITweener::Method::EaseInOut;
}
