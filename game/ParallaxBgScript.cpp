#include "game/ParallaxBgScript.h"

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Template.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UITexture.h"
#include "platform/ui/UIWidget.h"
#include "storage/SaturatingCount.h"
#include "storage/Settings.h"
#include "ui/TweenLabelCounter.h"
#include "util/UtilSequence.h"

namespace {
constexpr float kScoreCountTime = 0.3f;
constexpr float kResetCountTime = 0.5f;
constexpr int kCoinGap = 23;
constexpr float kCoinSpinStagger = 0.3f;
constexpr float kCloudDrift = 200;
constexpr float kCloudDriftTime = 10;

template <class T>
T& required(T* found, const char* what, const GameObject& where) {
    if (!found) throw std::logic_error("\"" + where.name() + "\" has no " + what);
    return *found;
}
}  // namespace

void ParallaxBgScript::Start() {
    TweenLabelCounter::Begin(m_lbl_LevelCount->gameObject(), 0, 0);
    TweenLabelCounter::Begin(m_lbl_HeightScoreCount->gameObject(), 0, Settings::get().iBestScore());
    fWidth = static_cast<float>(m_Widget->width);
    for (int d = 0; d <= iIntDistance; ++d) CheckLevelObject(d);
}

void ParallaxBgScript::updatePos(Vector3 pos) {
    transform().setLocalPosition(pos);
    // Far beyond any real climb the height stays at the limit of the score.
    const int y = SaturatingCount::Of(-static_cast<double>(pos.y));
    CheckLevelObject(SaturatingCount::Add(iIntDistance, y));
    UpdateScore(y);
}

void ParallaxBgScript::UpdateScore(int n) {
    TweenLabelCounter::Begin(m_lbl_LevelCount->gameObject(), kScoreCountTime, n);
    Settings& settings = Settings::get();
    float duration = 0;
    {
        // The current and the best score of one step are stored together.
        const auto together = settings.commitTogether();
        if (settings.iCurrentScore() < n) settings.iCurrentScore(n);
        if (settings.iBestScore() < n) {
            settings.iBestScore(n);
            duration = kScoreCountTime;
        }
    }
    TweenLabelCounter::Begin(m_lbl_HeightScoreCount->gameObject(), duration, settings.iBestScore());
}

void ParallaxBgScript::CheckLevelObject(int d) {
    if (d > iMaxDistance) {
        iMaxDistance = d;
        if (d / iLevelObjectGapY > iLevel) {
            ++iLevel;
            AddObjectAt(d);
        }
        if (d / iCloudLevelObjectGapY > iCloudLevel) {
            ++iCloudLevel;
            AddCloudsAt(d);
        }
    }
    m_tex_TopRepeatBg->height = SaturatingCount::Add(d, iIntDistance);
}

void ParallaxBgScript::AddObjectAt(int y) {
    const int b = static_cast<int>(fWidth * 0.5f * 0.66f);
    const std::vector<int> lanes = Util::Shuffle(std::vector<int>{-b, 0, b});
    const auto fy = static_cast<float>(y);
    for (int i = 0; i < 2; ++i) {
        const Template* pick =
            m_pfb_LevelObject.at(Random::Range(0, static_cast<int>(m_pfb_LevelObject.size())));
        GameObject* row = pick->Instantiate(m_LevelObjectParent.get());
        row->transform().setLocalPosition({static_cast<float>(lanes[i]), fy, 0});
        row->transform().setLocalScale(GetScaleValue(y));
    }
    AddCoins(lanes[2], y);
}

void ParallaxBgScript::AddCoins(int x, int y) {
    const int r = Random::Range(1, 100);
    std::vector<int> heights{y};
    if (r % 6 == 0)
        heights = {y - 2 * kCoinGap, y, y + 2 * kCoinGap};
    else if (r % 5 == 0)
        heights = {y - kCoinGap, y + kCoinGap};
    for (size_t i = 0; i < heights.size(); ++i) {
        GameObject* coin = m_pfb_Coin->Instantiate(m_LevelObjectParent.get());
        // The coins of a group spin one after another.
        required(coin->GetComponentInChildren<TweenRotation>(true), "rotation tween", *coin).delay =
            static_cast<float>(i) * kCoinSpinStagger;
        coin->transform().setLocalPosition({static_cast<float>(x), static_cast<float>(heights[i]), 0});
        coin->transform().setLocalScale(Vector3::one());
    }
}

Vector3 ParallaxBgScript::GetScaleValue(int y) const {
    const float factor = y <= 3000 ? 0.67f : y <= 5000 ? 0.68f : 0.7f;
    return Vector3::one() * factor * (fWidth / 480.f);
}

void ParallaxBgScript::AddCloudsAt(int y) {
    const int h = static_cast<int>(fWidth * 0.5f * 0.8f);
    const Template* look = Random::Range(0, 2) == 0 ? m_pfb_Clouds1 : m_pfb_Clouds2;
    GameObject* cloud = look->Instantiate(&gameObject());
    required(cloud->GetComponentInChildren<UISprite>(true), "sprite", *cloud).depth = 0;
    const int x = Random::Range(-h, h);
    const int dy = Random::Range(-50, 50);
    const Vector3 at{static_cast<float>(x), static_cast<float>(y + dy), 0};
    cloud->transform().setLocalPosition(at);
    cloud->transform().setLocalScale({0.5f, 0.5f, 1});
    const float drift = dy % 2 == 0 ? -kCloudDrift : kCloudDrift;
    TweenPosition* tween = TweenPosition::Begin(*cloud, kCloudDriftTime, {at.x + drift, at.y, 0});
    tween->method = UITweener::Method::Linear;
    tween->style = UITweener::Style::PingPong;
}

void ParallaxBgScript::Reset() {
    Settings::get().iCurrentScore(0);
    TweenLabelCounter::Begin(m_lbl_LevelCount->gameObject(), kResetCountTime, 0);
    TweenLabelCounter::Begin(m_lbl_HeightScoreCount->gameObject(), 0, Settings::get().iBestScore());
}
