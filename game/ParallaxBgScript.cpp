/*
 * Turns the course's height into score and scenery. Each move reported through updatePos is
 * negated into a climbed height, which feeds the score labels and stored scores, and with 1000
 * units added it tells how far the course must be built. Rows and clouds are appended when that
 * look-ahead distance first enters a new gap, and are handed to the band, which is refreshed after
 * every move. Start has to fix the width and seed before the first row is drawn. Reset begins a
 * new run's figures but keeps what was built.
 */
#include "game/ParallaxBgScript.h"

#include <array>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITexture.h"
#include "platform/ui/UIWidget.h"
#include "storage/SaturatingCount.h"
#include "storage/Settings.h"
#include "ui/TweenLabelCounter.h"

namespace {
constexpr float kScoreCountTime = 0.3f;
constexpr float kResetCountTime = 0.5f;
// Neighbouring coins of a group stand two gaps apart: y - 23 and y + 23 for a pair, y - 46, y and
// y + 46 for three.
constexpr int kCoinGap = 23;
constexpr float kPulseTime = 0.25f, kPulseScale = 1.6f;  // a new best's pulse, each way
}  // namespace

void ParallaxBgScript::Start() {
    TweenLabelCounter::Begin(m_lbl_LevelCount->gameObject(), 0, 0);
    TweenLabelCounter::Begin(m_lbl_HeightScoreCount->gameObject(), 0, Settings::get().iBestScore());
    fWidth = static_cast<float>(m_Widget->width);
    courseSeed_ = static_cast<std::uint32_t>(Random::Range(0, std::numeric_limits<int>::max()));
    dailyDate_ = DailyCourse::TakeForScene();
    // The daily seed replaces the drawn one, so it must be set before the loop below draws the
    // first rows.
    if (dailyDate_) courseSeed_ = DailyCourse::SeedOf(*dailyDate_);
    band_ = std::make_unique<CourseBand>(
        CourseBand::Parts{&gameObject(), m_LevelObjectParent.get(), m_pfb_LevelObject, m_pfb_Coin,
                          m_pfb_Clouds1, m_pfb_Clouds2, [this](int y) { return GetScaleValue(y); }});
    // Goes unit by unit because one call adds at most one row and one cloud. With the default gaps
    // this places rows at 1, 350 and 700 and clouds near 230, 460, 690 and 920; distance 0 adds
    // nothing, as it does not exceed iMaxDistance.
    for (int d = 0; d <= iIntDistance; ++d) CheckLevelObject(d);
}

void ParallaxBgScript::Update() {
    // The course may also have been put somewhere directly (a new run puts it back at the start).
    band_->Refresh();
}

void ParallaxBgScript::updatePos(Vector3 pos) {
    transform().setLocalPosition(pos);
    // Far beyond any real climb the height stays at the limit of the score.
    const int y = SaturatingCount::Of(-static_cast<double>(pos.y));
    // A course at y = -500 gives a height of 500 and a look-ahead of 1500. The saturating sum
    // keeps a huge height from overflowing.
    CheckLevelObject(SaturatingCount::Add(iIntDistance, y));
    UpdateScore(y);
    band_->Refresh();
}

// The level label follows n down as well as up, while the stored current and best scores only
// rise. The best's label counts up over time only when this step raised it; otherwise it is set
// with duration 0.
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
    // Equalling the old best is not enough, and a starting best of 0 gives no pulse. The flag
    // limits it to one pulse per run.
    if (!passedStartingBest_ && startingBest_ > 0 && n > startingBest_) celebrateNewBest();
}

void ParallaxBgScript::celebrateNewBest() {
    passedStartingBest_ = true;
    // One pulse of the best's figure, on game time: up, then back.
    GameObject& best = m_lbl_HeightScoreCount->gameObject();
    TweenScale* grow = TweenScale::Begin(best, kPulseTime, Vector3::one() * kPulseScale);
    grow->method = UITweener::Method::EaseOut;
    grow->ignoreTimeScale = false;
    grow->AddOnFinished(
        [target = Ref<GameObject>(&best)] {
            // The label may be gone by the time the first tween finishes.
            if (!target) return;
            TweenScale* shrink = TweenScale::Begin(*target, kPulseTime, Vector3::one());
            shrink->method = UITweener::Method::EaseIn;
            shrink->ignoreTimeScale = false;
        },
        true);
}

// Only distances beyond the largest one so far build anything, so falling and climbing again adds
// no duplicates. Since a call adds one row at most, distance must grow by less than a gap per
// call; a hop step climbs 15 units or fewer. The background's height is set on every call, also on
// the way down.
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

SeededRandom ParallaxBgScript::drawsOf(std::uint32_t seed, CourseStream stream, int index) {
    return SeededRandom{seed, static_cast<std::uint32_t>(stream), static_cast<std::uint32_t>(index)};
}

// The order of the draws is part of the course: the shuffle, then the looks, then the coins.
// Reordering them or adding one in between changes the rows a seed gives, which calls for a new
// Simulation::kVersion. With a width of 480, b is 158 and the lanes are -158, 0 and 158.
ParallaxBgScript::RowDraw ParallaxBgScript::DrawRow(std::uint32_t seed, int level, float width, int looks) {
    SeededRandom draws = drawsOf(seed, CourseStream::Rows, level);
    const int b = static_cast<int>(width * 0.5f * 0.66f);
    RowDraw row{{-b, 0, b}, {}, 0};
    draws.Shuffle(row.lanes);
    for (int& look : row.looks) look = draws.Range(0, looks);
    row.coins = draws.Range(1, 100);
    return row;
}

void ParallaxBgScript::AddObjectAt(int y) {
    const RowDraw row = DrawRow(courseSeed_, iLevel, fWidth, static_cast<int>(m_pfb_LevelObject.size()));
    for (int i = 0; i < 2; ++i) band_->AddObstacle(row.lanes.at(i), y, row.looks.at(i));
    AddCoins(row.coins, row.lanes[2], y);
}

void ParallaxBgScript::AddCoins(int r, int x, int y) {
    std::vector<int> heights{y};
    // Six is tested before five, so 30, 60 and 90 give three coins. Of the numbers 1 to 99, 16
    // give three coins, 16 give two and 67 give one.
    if (r % 6 == 0)
        heights = {y - 2 * kCoinGap, y, y + 2 * kCoinGap};
    else if (r % 5 == 0)
        heights = {y - kCoinGap, y + kCoinGap};
    for (size_t i = 0; i < heights.size(); ++i) band_->AddCoin(x, heights[i], static_cast<int>(i));
}

Vector3 ParallaxBgScript::GetScaleValue(int y) const {
    return ScaleAt(y, fWidth);
}

Vector3 ParallaxBgScript::ScaleAt(int y, float width) {
    const float factor = y <= 3000 ? 0.67f : y <= 5000 ? 0.68f : 0.7f;
    // The factors are meant for a width of 480; at 720 a factor of 0.67 becomes 1.005.
    return Vector3::one() * factor * (width / 480.f);
}

// The cloud's number and stream seed its own draws, so rows do not influence clouds. The order of
// the draws matters here as in DrawRow.
void ParallaxBgScript::AddCloudsAt(int y) {
    SeededRandom draws = drawsOf(courseSeed_, CourseStream::Clouds, iCloudLevel);
    const int h = static_cast<int>(fWidth * 0.5f * 0.8f);
    const bool secondLook = draws.Range(0, 2) != 0;
    const int x = draws.Range(-h, h);
    const int dy = draws.Range(-50, 50);
    band_->AddCloud(x, y + dy, secondLook, dy % 2 == 0);
}

// The best score is read before the run can raise it, as UpdateScore compares against it.
// iMaxDistance, iLevel and iCloudLevel keep their values, because the scenery already built serves
// the next run too.
void ParallaxBgScript::Reset() {
    Settings::get().iCurrentScore(0);
    startingBest_ = Settings::get().iBestScore();
    passedStartingBest_ = false;
    tally_ =
        RunTally{.bestBefore = startingBest_, .firstFrame = Time::frameCount(), .startTime = Time::time()};
    TweenLabelCounter::Begin(m_lbl_LevelCount->gameObject(), kResetCountTime, 0);
    TweenLabelCounter::Begin(m_lbl_HeightScoreCount->gameObject(), 0, Settings::get().iBestScore());
    // The caller has just put the course back at its start.
    if (band_) band_->Refresh();
}
